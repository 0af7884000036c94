#include "client/app/helpers/fonts.h"

#include <filesystem>

#include "client/app/helpers/resources.h"

namespace wz::app {
namespace {

std::string find_font(const std::string& file) {
    const std::filesystem::path bundled = resources_dir() / "fonts" / file;
    std::error_code ec;
    if (std::filesystem::exists(bundled, ec)) return bundled.string();
    return "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/" + file;
}

}  // namespace

std::string regular_font() {
    static const std::string path = find_font("Roboto-Regular.ttf");
    return path;
}

std::string bold_font() {
    static const std::string path = find_font("Roboto-Bold.ttf");
    return path;
}

}  // namespace wz::app
