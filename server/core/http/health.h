#pragma once
// What GET /healthz reports. The servers register checks (storage accepts a
// write); they run off the request path, on the periodic thread, and /healthz
// answers from their latest results, so a probe never stalls an I/O thread.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "server/core/http/response.h"

namespace wz::server {

class HealthChecks {
public:
    using Check = std::function<wz::Status()>;

    // Runs the check once at once, so a server that cannot work is reported
    // from its first answer on, then again on every run_all().
    void add(std::string name, Check check);
    void run_all();
    // 200 {"status":"ok","service":…}, or 503 with "status":"failing" and the
    // names of the failing checks (their causes go to the log, not to callers).
    Response answer(std::string_view service) const;

private:
    struct Entry {
        std::string name;
        Check check;
        bool ok = true;
    };
    void record(const std::string& name, const wz::Status& result);

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace wz::server
