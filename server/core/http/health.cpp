/*
 * Keeps the latest result of each named check and reports them together. add() and run_all() run
 * the checks and store results through record(); answer() only reads what is stored, so it costs
 * no check and is as fresh as the last run.
 */
#include "server/core/http/health.h"

#include <nlohmann/json.hpp>

#include "server/core/log.h"

namespace wz::server {

void HealthChecks::add(std::string name, Check check) {
    {
        std::lock_guard lock(mutex_);
        // Starts as passing, so a check that fails on its first run is logged as a change.
        entries_.push_back({name, check, true});
    }
    record(name, check());
}

void HealthChecks::run_all() {
    std::vector<Entry> entries;
    {
        std::lock_guard lock(mutex_);
        // Checks run on a copy without the mutex, so a slow one does not hold up answer().
        entries = entries_;
    }
    for (auto& e : entries) record(e.name, e.check());
}

void HealthChecks::record(const std::string& name, const wz::Status& result) {
    bool was_ok = true;
    {
        std::lock_guard lock(mutex_);
        for (auto& e : entries_) {
            if (e.name != name) continue;
            was_ok = e.ok;
            e.ok = result.ok();
        }
    }
    // Only when it turns, not on every run.
    if (was_ok && !result.ok()) log_line("health check '" + name + "' failing: " + result.error().message);
    if (!was_ok && result.ok()) log_line("health check '" + name + "' passes again");
}

Response HealthChecks::answer(std::string_view service) const {
    nlohmann::json failing = nlohmann::json::array();
    {
        std::lock_guard lock(mutex_);
        for (const auto& e : entries_)
            if (!e.ok) failing.push_back(e.name);
    }
    // One failing check is enough for 503.
    if (failing.empty()) return Response::json(200, {{"status", "ok"}, {"service", service}});
    return Response::json(503, {{"status", "failing"}, {"service", service}, {"failing", failing}});
}

}  // namespace wz::server
