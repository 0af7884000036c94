/*
 * Keeps one process-wide identifier, picked at install; any platform name other than exactly "ios"
 * selects the second value.
 */
#include "client/app/helpers/clientId.h"

#include <utility>

namespace wz::app::clientId {
namespace {

std::string& current() {
    static std::string value;
    return value;
}

}  // namespace

void install(std::string ios_value, std::string other_value, std::string platform) {
    current() = platform == "ios" ? std::move(ios_value) : std::move(other_value);
}

const std::string& getClientId() { return current(); }

void reset() { current().clear(); }

}  // namespace wz::app::clientId
