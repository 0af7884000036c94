/*
 * Gives skin tests their input and makes their results comparable. A test creates a ResourceDir,
 * writes base_skin to it with or without a patch, and hands path() to the code that loads skins.
 * ConsoleCapture collects the lines logged in the meantime, and the show overloads turn colours,
 * fills and plain values into strings for the comparison. Set-up is tied to scope, so the
 * directory and the capture must be alive before the code under test runs.
 */
#pragma once
// A throw-away resource directory with skin files built from one small,
// complete `default` section in which every element has its own colours,
// radius and font name, so a test can tell which element answered.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/app/helpers/skin.h"
#include "client/engine/color.h"
#include "client/engine/console.h"
#include "tests/support/temp_dir.h"

namespace wz::app::skin_test {

// Parses the text anew on each call, so a caller may change its copy without affecting the next
// one. A syntax error in the literal makes parse throw, which fails the test at once.
inline nlohmann::json base_skin() {
    return nlohmann::json::parse(R"({
  "default": {
    "background": {"type": "color", "color1": "#101010"},
    "group": {"type": "color", "color1": "#202020", "radius": 2},
    "text1": {"textColor": "#001000", "font": "fonts/text1.ttf"},
    "text2": {"textColor": "#002000", "font": "fonts/text2.ttf"},
    "header": {"textColor": "#003000", "font": "fonts/header.ttf"},
    "button1": {"type": "color", "color1": "#303030", "radius": 11, "textColor": "#004000", "font": "fonts/button1.ttf"},
    "button2": {"type": "color", "color1": "#404040", "radius": 12, "textColor": "#005000", "font": "fonts/button2.ttf"},
    "button3": {"type": "color", "color1": "#505050", "radius": 13, "textColor": "#006000", "font": "fonts/button3.ttf"},
    "textField": {"type": "color", "color1": "#606060", "radius": 4, "textColor1": "#007000", "font1": "fonts/f1.ttf",
                  "textColor2": "#008000", "font2": "fonts/f2.ttf"},
    "popup": {"radius": 5,
      "background": {"type": "color", "color1": "#000000", "alpha1": 0.5},
      "header": {"type": "color", "color1": "#000010", "textColor": "#000020", "font": "fonts/ph.ttf"},
      "content": {"type": "color", "color1": "#000030", "textColor": "#000040", "font": "fonts/pc.ttf"},
      "button1": {"type": "color", "color1": "#000050", "textColor": "#000060", "font": "fonts/pb1.ttf"},
      "button2": {"type": "color", "color1": "#000070", "textColor": "#000080", "font": "fonts/pb2.ttf"},
      "button3": {"type": "color", "color1": "#000090", "textColor": "#0000a0", "font": "fonts/pb3.ttf"}},
    "tabs": {"type": "color", "color1": "#707070", "radius": 6, "textColor": "#009000", "font": "fonts/tabs.ttf",
             "selection": {"type": "color", "color1": "#808080", "radius": 1}},
    "keyValue": {"type": "color", "color1": "#909090", "radius": 3, "textColor1": "#00a000", "font1": "fonts/k1.ttf",
                 "textColor2": "#00b000", "font2": "fonts/k2.ttf"},
    "switch": {"textColor": "#00c000", "font": "fonts/sw.ttf",
      "background": {"type": "color", "color1": "#a0a0a0", "radius": 14},
      "on": {"type": "color", "color1": "#b0b0b0", "radius": 12, "textColor": "#00d000"},
      "off": {"type": "color", "color1": "#c0c0c0", "radius": 12, "textColor": "#00e000"},
      "label": {"textColor": "#00f000", "font": "fonts/label.ttf"}},
    "progress": {"radius": 7,
      "background": {"type": "color", "color1": "#d0d0d0"},
      "progress": {"type": "color", "color1": "#e0e0e0"}},
    "logo": {"filename": "img/logo.png"},
    "icons": {
      "close": {"filename": "img/close.png", "color": "#ff0000", "alpha": 0.5},
      "profile": {"filename": "img/profile.png"}, "store": {"filename": "img/store.png"},
      "settings": {"filename": "img/settings.png"}, "help": {"filename": "img/help.png"},
      "rank": {"filename": "img/rank.png"}, "down": {"filename": "img/down.png"}}
  },
  "lobby": {"popupGameMode": {
    "background": {"type": "color", "color1": "#000000", "alpha1": 0.6},
    "popup": {"type": "color", "color1": "#f0f0f0", "radius": 9}}}
})");
}

// Captures console lines while alive.
class ConsoleCapture {
public:
    ConsoleCapture() {
        // The sink holds a pointer to this object, so the capture must stay at its address while
        // installed. Each line is copied into a string because the view may not outlive the call.
        previous_ = engine::set_console_sink([this](std::string_view l) { lines.emplace_back(l); });
    }
    // Puts back the sink that was displaced. Nested captures therefore have to end in reverse
    // order, as local variables do.
    ~ConsoleCapture() { engine::set_console_sink(std::move(previous_)); }
    std::vector<std::string> lines;

    // Counts lines, not occurrences: a line holding the text twice adds 1. An empty part matches
    // each line.
    int count_containing(const std::string& part) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }

private:
    engine::ConsoleSink previous_;
};

class ResourceDir {
public:
    // The directory has to exist before write_text runs, since an ofstream creates files but no
    // directories.
    ResourceDir() { std::filesystem::create_directories(dir_ / "skins"); }
    const std::filesystem::path& path() const { return dir_; }

    // Stores the text unchecked, so a test can also write broken JSON. The stream is a temporary,
    // closed at the end of the statement, so the file is complete on return.
    void write_text(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / "skins" / (name + ".json")) << text;
    }
    // The base skin with `patch` merged into it (null values delete keys).
    void write(const std::string& name, const nlohmann::json& patch = nlohmann::json::object()) const {
        nlohmann::json doc = base_skin();
        // Objects merge key by key while other values are replaced whole. The patch {"default":
        // {"group": {"radius": 9}}} turns radius 2 into 9 and keeps color1.
        doc.merge_patch(patch);
        write_text(name, doc.dump());
    }

private:
    // Must stay declared before dir_, which is initialised from it.
    const wz::test::TempDir tmp_{"wz-skins"};
    const std::filesystem::path dir_ = tmp_.path();
};

// Values as text, so rows of different kinds compare alike and a failure
// prints something readable.
inline std::string show(const engine::Color& c) {
    char buf[96];
    // Three significant digits hide rounding noise: 0.0627451 prints as 0.0627.
    std::snprintf(buf, sizeof buf, "(%.3g %.3g %.3g %.3g)", c.r, c.g, c.b, c.a);
    return buf;
}
inline std::string show(const engine::Fill& f) {
    using K = engine::Fill::Kind;
    // Prints just the fields that belong to the kind, so a leftover color2 in a solid fill makes
    // no difference.
    switch (f.kind) {
        case K::solid: return "solid" + show(f.color);
        case K::gradient:
            return "gradient" + show(f.color) + show(f.color2) + " from " + std::to_string(static_cast<int>(f.from));
        case K::image: return "image " + f.image;
        case K::none: break;
    }
    return "none";
}
// Gives six decimals, so 0.5 becomes 0.500000.
inline std::string show(double d) { return std::to_string(d); }
inline std::string show(bool b) { return b ? "true" : "false"; }
// The quotes keep an empty string visible and tell the text 'nothing' from an empty optional. Pass
// a std::string, as a bare literal would pick the bool overload.
inline std::string show(const std::string& s) { return "'" + s + "'"; }
// Keep overloads for built-in and std types above this template, or the inner call will not find
// them.
template <class T>
std::string show(const std::optional<T>& v) {
    return v ? show(*v) : "nothing";
}

}  // namespace wz::app::skin_test
