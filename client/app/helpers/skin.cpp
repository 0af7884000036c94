#include "client/app/helpers/skin.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "client/app/appServices.h"
#include "client/app/helpers/convertcolor.h"
#include "client/app/helpers/resources.h"
#include "client/engine/console.h"

namespace wz::app {

using nlohmann::json;

namespace {

const engine::Fill kMagentaFill = engine::Fill::solid(convertcolor::kMagenta);
constexpr const char* kStandInFont = "fonts/Roboto-Regular.ttf";
constexpr const char* kDefaultSkin = "default";

// "default.popup.header" gives "default", "popup" and "header". At the last part `dot` is npos,
// and npos - start is still longer than what is left, so substr takes the rest of the string.
std::vector<std::string> split_path(const std::string& dotted) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = dotted.find('.', start);
        parts.push_back(dotted.substr(start, dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

// An unknown word gives nothing rather than a direction, so fill_op can report it and keep its own
// start value, top.
std::optional<engine::Fill::From> gradient_from(const std::string& s) {
    using From = engine::Fill::From;
    if (s == "top") return From::top;
    if (s == "bottom") return From::bottom;
    if (s == "left") return From::left;
    if (s == "right") return From::right;
    return std::nullopt;
}

}  // namespace

// ---- reading one element ------------------------------------------------

const json* SkinElementBase::node() const {
    // The result points into doc_, so it must not be kept across a load(), which replaces the
    // document. Before the first successful load there is no document and every element counts as
    // absent.
    if (!skin_ || !skin_->doc_) return nullptr;
    const json* n = skin_->doc_.get();
    for (const std::string& part : path_) {
        auto it = n->find(part);
        // Each step of the path has to be an object. A skin with "popup": true under "default"
        // therefore has no default.popup, nor anything below it, and those elements go to their
        // fallbacks.
        if (it == n->end() || !it->is_object()) return nullptr;
        n = &*it;
    }
    return n;
}

bool SkinElementBase::present() const { return node() != nullptr; }

// Null can mean two things. When the whole element is absent nothing is reported, as the caller
// decides between a fallback and a message; when only the key is missing, that is reported here
// unless it is optional.
const json* SkinElementBase::key(const char* name, bool optional) const {
    const json* n = node();
    if (!n) return nullptr;
    auto it = n->find(name);
    if (it == n->end()) {
        if (!optional) problem(name, "missing");
        return nullptr;
    }
    return &*it;
}

// Builds lines such as "default.group.radius: missing", or "default.group: missing" when `key` is
// null. Since values are looked up again at each request, problems_ remembers the lines already
// noted and keeps one fault from filling the console.
void SkinElementBase::problem(const char* key, const std::string& what) const {
    std::string line = dotted_;
    if (key && *key) line += std::string(".") + key;
    line += ": " + what;
    if (skin_->problems_.insert(line).second) skin_->note(line);
}

namespace {

// A colour key of a present element (with its optional opacity key); a
// missing or unreadable one is the magenta stand-in.
template <class Problem>
engine::Color read_color(const json& element, const char* key, const char* alpha_key, Problem&& problem) {
    auto it = element.find(key);
    if (it == element.end()) {
        problem(key, "missing");
        return convertcolor::kMagenta;
    }
    // An opacity that is not a number is reported, but the colour still counts: `alpha` stays
    // empty and the hex value is read without it.
    std::optional<double> alpha;
    if (alpha_key) {
        auto a = element.find(alpha_key);
        if (a != element.end()) {
            if (a->is_number()) alpha = a->get<double>();
            else problem(alpha_key, "not a number");
        }
    }
    std::optional<engine::Color> c;
    // A value that is not a string skips the parsing and leaves `c` empty, so it ends in the same
    // message as a string that is not a hex colour.
    if (it->is_string()) c = convertcolor::try_hex(it->get_ref<const std::string&>(), alpha);
    if (!c) {
        problem(key, "not a hex colour: " + it->dump());
        return convertcolor::kMagenta;
    }
    return *c;
}

}  // namespace

// The fallback serves only an element that is absent as a whole. With "boardItem": {} in
// classicGame the element is present, so its missing type gives magenta and not the fill of
// default.button1.
engine::Fill SkinElementBase::fill_op() const {
    const json* n = node();
    if (!n) {
        if (fb_.fill) return fb_.fill();
        problem(nullptr, "missing");
        return kMagentaFill;
    }
    auto report = [this](const char* k, const std::string& w) { problem(k, w); };
    const json* type = key("type");
    // A type that is missing or not a string becomes empty text, matches none of the cases below
    // and ends in the magenta fill.
    const std::string t = type && type->is_string() ? type->get<std::string>() : "";
    if (t == "color") return engine::Fill::solid(read_color(*n, "color1", "alpha1", report));
    if (t == "gradient") {
        const engine::Color first = read_color(*n, "color1", "alpha1", report);
        const engine::Color second = read_color(*n, "color2", "alpha2", report);
        // Stays at top when the direction is missing, which is allowed, and also when it cannot be
        // read, which is reported.
        auto from = engine::Fill::From::top;
        if (const json* d = key("direction", true)) {
            auto parsed = d->is_string() ? gradient_from(d->get<std::string>()) : std::nullopt;
            if (parsed) from = *parsed;
            else problem("direction", "not top, bottom, left or right: " + d->dump());
        }
        return engine::Fill::gradient(first, second, from);
    }
    if (t == "image") {
        const json* f = key("filename");
        if (f && f->is_string()) return engine::Fill::picture(skin_->resource_path(f->get<std::string>()));
        if (f) problem("filename", "not a string");
        return kMagentaFill;
    }
    // key() has already reported a missing type, so only one that is there but unknown is named
    // here.
    if (type) problem("type", "not color, gradient or image: " + type->dump());
    return kMagentaFill;
}

// The same rule as for fills: an absent element takes the radius of its fallback, while a present
// one without a usable radius gets square corners, 0.
double SkinElementBase::radius_op() const {
    if (!present()) {
        if (fb_.radius) return fb_.radius();
        problem(nullptr, "missing");
        return 0;
    }
    const json* r = key("radius");
    if (r && r->is_number()) return r->get<double>();
    if (r) problem("radius", "not a number");
    return 0;
}

// Serves textColor, textColor1 and textColor2, so the caller passes the key together with the
// fallback that belongs to it. Mixing the two up would give one text the colour of another.
engine::Color SkinElementBase::text_color_op(const char* k, const std::function<engine::Color()>& fb) const {
    const json* n = node();
    if (!n) {
        if (fb) return fb();
        problem(nullptr, "missing");
        return convertcolor::kMagenta;
    }
    return read_color(*n, k, nullptr, [this](const char* kk, const std::string& w) { problem(kk, w); });
}

std::string SkinElementBase::font_op(const char* k, const std::function<std::string()>& fb) const {
    if (!present()) {
        if (fb) return fb();
        problem(nullptr, "missing");
        return skin_->resource_path(kStandInFont);
    }
    const json* f = key(k);
    if (f && f->is_string()) return skin_->resource_path(f->get<std::string>());
    if (f) problem(k, "not a string");
    return skin_->resource_path(kStandInFont);
}

// Unlike the other fonts, a bold one is optional. The fallback is asked also when the element is
// present but names no usable font1, and when that gives nothing either, the answer is empty and
// no problem is noted for it.
std::optional<std::string> SkinElementBase::bold_font_op() const {
    if (const json* f = key("font1", true)) {
        if (f->is_string()) return skin_->resource_path(f->get<std::string>());
        problem("font1", "not a string");
    }
    if (fb_.boldFont) return fb_.boldFont();
    return std::nullopt;
}

// Tries font2 first, then the element's own "font", then the fallback of that font. An element
// with only "font": "a.ttf" uses a.ttf for its points too.
std::string SkinElementBase::point_font_op() const {
    if (const json* f = key("font2", true)) {
        if (f->is_string()) return skin_->resource_path(f->get<std::string>());
        problem("font2", "not a string");
    }
    return font_op("font", fb_.font);
}

// An element without a colour is a normal case and means that the picture is shown untinted. There
// is no fallback here, so an absent element is reported and is left untinted as well.
std::optional<engine::Color> SkinElementBase::tint_op() const {
    const json* n = node();
    if (!n) {
        problem(nullptr, "missing");
        return std::nullopt;
    }
    if (!n->contains("color")) return std::nullopt;
    return read_color(*n, "color", "alpha", [this](const char* kk, const std::string& w) { problem(kk, w); });
}

engine::Color SkinElementBase::color_n_op(const char* k, const char* alpha,
                                          const std::function<engine::Color()>& fb) const {
    const json* n = node();
    if (!n) {
        if (fb) return fb();
        problem(nullptr, "missing");
        return convertcolor::kMagenta;
    }
    return read_color(*n, k, alpha, [this](const char* kk, const std::string& w) { problem(kk, w); });
}

// Returns the name as the skin writes it, without the resources folder, unlike the fonts and
// picture fills. Callers pass it through resource_path() themselves. Empty text stands for a file
// that is not known.
std::string SkinElementBase::filename_op() const {
    if (!present()) {
        problem(nullptr, "missing");
        return {};
    }
    const json* f = key("filename");
    if (f && f->is_string()) return f->get<std::string>();
    if (f) problem("filename", "not a string");
    return {};
}

// An absent sound element is allowed and stays unreported; one that is present but has no usable
// file name is reported. Both give nothing.
std::optional<std::string> SkinElementBase::sound_op() const {
    if (!present()) return std::nullopt;
    const json* f = key("filename");
    if (f && f->is_string()) return f->get<std::string>();
    if (f) problem("filename", "not a string");
    return std::nullopt;
}

std::optional<double> SkinElementBase::volume_op() const {
    const json* v = key("volume", true);
    if (!v) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    problem("volume", "not a number");
    return std::nullopt;
}

// Only an absent element asks the fallback. settings.buttonSkin has one that says true: it is a
// circle when the skin leaves it out, but not when the skin describes it without a "circle" key.
bool SkinElementBase::circle_op() const {
    if (!present()) return fb_.circle ? fb_.circle().value_or(false) : false;
    const json* c = key("circle", true);
    if (!c) return false;
    if (c->is_boolean()) return c->get<bool>();
    problem("circle", "not true or false");
    return false;
}

bool SkinElementBase::scale_up_op() const {
    if (const json* s = key("scaleUp", true)) {
        if (s->is_boolean()) return s->get<bool>();
        problem("scaleUp", "not true or false");
    }
    return fb_.scaleUp ? fb_.scaleUp().value_or(false) : false;
}

// Asks only for the operations set in ops_, so an element does not report keys it has no use for.
// Some operations share a result field: boldFont writes font1, point_font writes font2 and sound
// writes filename. Being later in the list, they would overwrite the plain operation on an element
// that had both.
SkinValues SkinElementBase::values() const {
    using namespace skin_ops;
    SkinValues v;
    const unsigned o = ops_;
    if (o & fill) v.fill = fill_op();
    if (o & radius) v.radius = radius_op();
    if (o & textColor) v.textColor = text_color_op("textColor", fb_.textColor);
    if (o & textColor1) v.textColor1 = text_color_op("textColor1", fb_.textColor1);
    if (o & textColor2) v.textColor2 = text_color_op("textColor2", fb_.textColor2);
    if (o & font) v.font = font_op("font", fb_.font);
    if (o & font1) v.font1 = font_op("font1", fb_.font1);
    if (o & font2) v.font2 = font_op("font2", fb_.font2);
    if (o & boldFont) v.font1 = bold_font_op();
    if (o & point_font) v.font2 = point_font_op();
    if (o & color) v.color = tint_op();
    if (o & color1) v.color1 = color_n_op("color1", "alpha1", fb_.color1);
    if (o & color2) v.color2 = color_n_op("color2", "alpha2", fb_.color2);
    if (o & filename) v.filename = filename_op();
    if (o & sound) v.filename = sound_op();
    if (o & volume) v.volume = volume_op();
    if (o & circle) v.circle = circle_op();
    if (o & scaleUp) v.scaleUp = scale_up_op();
    return v;
}

// ---- the tree ------------------------------------------------------------

template <unsigned Ops>
void Skin::bind(SkinElement<Ops>& element, const char* dotted) {
    SkinElementBase& e = element;
    // The element keeps a pointer to this Skin, and elements_ and the fallbacks keep pointers and
    // references to the elements. All of them are broken if the Skin moves to another address.
    e.skin_ = this;
    e.dotted_ = dotted;
    e.path_ = split_path(dotted);
    e.ops_ = Ops;
    elements_.push_back(&e);
}

// No file is read here. The paths are the names used in the JSON, which can differ from the
// members: "default.switch" belongs to switch_, as switch is a keyword. A new element needs its
// bind() line, or it has no path and no operations.
Skin::Skin(std::filesystem::path resources_dir) : resources_dir_(std::move(resources_dir)) {
    auto& d = default_;
    bind(d.background, "default.background");
    bind(d.group, "default.group");
    bind(d.text1, "default.text1");
    bind(d.text2, "default.text2");
    bind(d.header, "default.header");
    bind(d.button1, "default.button1");
    bind(d.button2, "default.button2");
    bind(d.button3, "default.button3");
    bind(d.textField, "default.textField");
    bind(d.popup, "default.popup");
    bind(d.popup.background, "default.popup.background");
    bind(d.popup.header, "default.popup.header");
    bind(d.popup.content, "default.popup.content");
    bind(d.popup.button1, "default.popup.button1");
    bind(d.popup.button2, "default.popup.button2");
    bind(d.popup.button3, "default.popup.button3");
    bind(d.tabs, "default.tabs");
    bind(d.tabs.selection, "default.tabs.selection");
    bind(d.keyValue, "default.keyValue");
    bind(d.keyValue.even, "default.keyValue.even");
    bind(d.switch_, "default.switch");
    bind(d.switch_.background, "default.switch.background");
    bind(d.switch_.on, "default.switch.on");
    bind(d.switch_.off, "default.switch.off");
    bind(d.switch_.label, "default.switch.label");
    bind(d.progress, "default.progress");
    bind(d.progress.background, "default.progress.background");
    bind(d.progress.progress, "default.progress.progress");
    bind(d.logo, "default.logo");
    bind(d.icons.close, "default.icons.close");
    bind(d.icons.profile, "default.icons.profile");
    bind(d.icons.store, "default.icons.store");
    bind(d.icons.settings, "default.icons.settings");
    bind(d.icons.help, "default.icons.help");
    bind(d.icons.rank, "default.icons.rank");
    bind(d.icons.down, "default.icons.down");
    bind(d.sounds.background, "default.sounds.background");
    bind(d.sounds.popup, "default.sounds.popup");
    bind(d.sounds.button, "default.sounds.button");
    bind(d.sounds.buttonOff, "default.sounds.buttonOff");
    bind(d.sounds.select, "default.sounds.select");
    bind(d.sounds.wrong, "default.sounds.wrong");
    bind(d.sounds.found, "default.sounds.found");
    bind(d.sounds.good, "default.sounds.good");
    bind(d.sounds.timeout, "default.sounds.timeout");

    bind(lobby.groupStatus, "lobby.groupStatus");
    bind(lobby.buttonPlay, "lobby.buttonPlay");
    bind(lobby.buttonPlay.separator, "lobby.buttonPlay.separator");
    bind(lobby.popupGameMode.background, "lobby.popupGameMode.background");
    bind(lobby.popupGameMode.popup, "lobby.popupGameMode.popup");
    bind(lobby.modeHeader, "lobby.modeHeader");
    bind(lobby.modeItem, "lobby.modeItem");
    bind(lobby.menuItem, "lobby.menuItem");

    bind(profile.group, "profile.group");
    bind(profile.groupUser, "profile.groupUser");
    bind(profile.textUser, "profile.textUser");
    bind(login.group, "login.group");
    bind(settings.group, "settings.group");
    bind(settings.buttonSkin, "settings.buttonSkin");

    auto& c = classicGame;
    bind(c.textTimer, "classicGame.textTimer");
    bind(c.textTimer.blink, "classicGame.textTimer.blink");
    bind(c.textPointsLabel, "classicGame.textPointsLabel");
    bind(c.textPoints, "classicGame.textPoints");
    bind(c.textWord, "classicGame.textWord");
    bind(c.textWords, "classicGame.textWords");
    bind(c.textWords.found, "classicGame.textWords.found");
    bind(c.message, "classicGame.message");
    bind(c.boardItem, "classicGame.boardItem");
    bind(c.boardItem.selected, "classicGame.boardItem.selected");
    bind(c.boardItem.good, "classicGame.boardItem.good");
    bind(c.boardItem.wrong, "classicGame.boardItem.wrong");
    bind(c.boardItem.found, "classicGame.boardItem.found");
    bind(c.resultsItem, "classicGame.resultsItem");
    bind(c.resultsItem.even, "classicGame.resultsItem.even");
    bind(c.resultsItem.me, "classicGame.resultsItem.me");

    auto& w = wordGame;
    bind(w.boardItem, "wordGame.boardItem");
    bind(w.boardItem.selected, "wordGame.boardItem.selected");
    bind(w.boardItem.good, "wordGame.boardItem.good");
    bind(w.boardItem.wrong, "wordGame.boardItem.wrong");
    bind(w.boardItem.wrongPosition, "wordGame.boardItem.wrongPosition");
    bind(w.keyboard.key, "wordGame.keyboard.key");
    bind(w.keyboard.key.active, "wordGame.keyboard.key.active");
    bind(w.button, "wordGame.button");

    auto& f = fourGame;
    bind(f.timer, "fourGame.timer");
    bind(f.boardItem, "fourGame.boardItem");
    bind(f.boardItem.selected, "fourGame.boardItem.selected");
    bind(f.boardItem.placeholder, "fourGame.boardItem.placeholder");
    bind(f.boardItem.word, "fourGame.boardItem.word");

    // Has to come after the last bind(), because follow() reads the operations of an element from
    // ops_, which bind() fills in.
    wire_fallbacks();
}

Skin::~Skin() = default;

// Sets what each element answers when the skin leaves it out. The lambdas read the fallback of
// their source when they are called, so the order of the lines below does not matter. The chains
// must not form a circle, though, or a lookup would never end.
void Skin::wire_fallbacks() {
    using E = SkinElementBase;
    using namespace skin_ops;
    // Each returns the named operation of `src`, which follows src's own
    // fallback in turn.
    auto fill_of = [](const E& src) { return [&src] { return src.fill_op(); }; };
    // `src` refers to a member of this Skin, so the captured reference stays valid after these
    // helpers have returned.
    auto radius_of = [](const E& src) { return [&src] { return src.radius_op(); }; };
    auto text_of = [](const E& src) { return [&src] { return src.text_color_op("textColor", src.fb_.textColor); }; };
    auto font_of = [](const E& src) { return [&src] { return src.font_op("font", src.fb_.font); }; };

    // dst's operations answer the same operations of src.
    auto follow = [&](E& dst, const E& src) {
        // Sets only the fallbacks that dst can use. A tint, file name, volume, circle or scaleUp
        // is not passed on from another element; point_font has no entry of its own because it
        // goes through the fallback of "font".
        const unsigned o = dst.ops_;
        auto& fb = dst.fb_;
        if (o & fill) fb.fill = fill_of(src);
        if (o & radius) fb.radius = radius_of(src);
        if (o & textColor) fb.textColor = text_of(src);
        if (o & textColor1) fb.textColor1 = [&src] { return src.text_color_op("textColor1", src.fb_.textColor1); };
        if (o & textColor2) fb.textColor2 = [&src] { return src.text_color_op("textColor2", src.fb_.textColor2); };
        if (o & font) fb.font = font_of(src);
        if (o & font1) fb.font1 = [&src] { return src.font_op("font1", src.fb_.font1); };
        if (o & font2) fb.font2 = [&src] { return src.font_op("font2", src.fb_.font2); };
        if (o & boldFont) fb.boldFont = [&src] { return src.bold_font_op(); };
        if (o & color1) fb.color1 = [&src] { return src.color_n_op("color1", "alpha1", src.fb_.color1); };
        if (o & color2) fb.color2 = [&src] { return src.color_n_op("color2", "alpha2", src.fb_.color2); };
    };
    // Fill and radius from one element, text colour and font from another.
    auto panel_text = [&](E& dst, const E& box, const E& text) {
        // All four are set without looking at ops_. One that dst has no operation for is simply
        // not asked by values().
        dst.fb_.fill = fill_of(box);
        dst.fb_.radius = radius_of(box);
        dst.fb_.textColor = text_of(text);
        dst.fb_.font = font_of(text);
    };

    auto& d = default_;
    follow(d.keyValue.even, d.keyValue);

    follow(lobby.groupStatus, d.group);
    {
        auto& fb = lobby.buttonPlay.fb_;
        fb.fill = fill_of(d.button1);
        fb.radius = radius_of(d.button1);
        // button1 has a single text colour and a single font, so both lines of text on the play
        // button look the same until a skin describes lobby.buttonPlay itself.
        fb.textColor1 = fb.textColor2 = text_of(d.button1);
        fb.font1 = fb.font2 = font_of(d.button1);
    }
    follow(lobby.buttonPlay.separator, d.group);
    follow(lobby.modeHeader, d.text1);
    {
        auto& fb = lobby.modeItem.fb_;
        fb.fill = fill_of(d.group);
        fb.radius = radius_of(d.group);
        fb.textColor1 = fb.textColor2 = text_of(d.text1);
        // The two fonts come from different elements, while both colours come from text1: the
        // lines differ by font only.
        fb.font1 = font_of(d.text2);
        fb.font2 = font_of(d.text1);
    }
    panel_text(lobby.menuItem, d.group, d.text1);

    follow(profile.group, d.group);
    follow(profile.groupUser, d.group);
    follow(profile.textUser, d.text2);
    follow(login.group, d.group);
    follow(settings.group, d.group);
    settings.buttonSkin.fb_.circle = [] { return std::optional<bool>(true); };

    auto& c = classicGame;
    follow(c.textTimer, d.text2);
    follow(c.textTimer.blink, d.text2);
    follow(c.textPointsLabel, d.text1);
    // The points take the colour of text1 but the font of text2, which follow() could not give
    // since it copies everything from one source.
    c.textPoints.fb_.textColor = text_of(d.text1);
    c.textPoints.fb_.font = font_of(d.text2);
    panel_text(c.textWord, d.group, d.text2);
    follow(c.textWords, d.text1);
    // The accent colour: text1 would leave found words looking like the rest.
    follow(c.textWords.found, d.text2);
    panel_text(c.message, d.group, d.text1);
    // Bold letters exist only where a skin names them, so no fallback.
    panel_text(c.boardItem, d.button1, d.button1);
    // A selected cell takes the panel's fill but keeps the letter colour of button1, the one that
    // c.boardItem falls back to.
    c.boardItem.selected.fb_.fill = fill_of(d.group);
    c.boardItem.selected.fb_.textColor = text_of(d.button1);
    follow(c.boardItem.good, d.button2);
    follow(c.boardItem.wrong, d.button3);
    follow(c.boardItem.found, d.button3);
    {
        auto& fb = c.resultsItem.fb_;
        fb.fill = fill_of(d.button1);
        fb.radius = radius_of(d.button1);
        fb.textColor = text_of(d.button1);
        fb.font1 = font_of(d.text1);
        fb.font2 = font_of(d.text2);
    }
    // Even rows look like the others unless a skin says otherwise: in
    // button2 they would pass for the player's own row.
    follow(c.resultsItem.even, c.resultsItem);
    follow(c.resultsItem.me, d.button2);

    auto& w = wordGame;
    // The word game goes through the classic game before the defaults. If a skin has neither
    // section, the fill of w.boardItem is asked from c.boardItem and then from default.button1; if
    // it describes only the classic cells, the word game takes over their look.
    follow(w.boardItem, c.boardItem);
    follow(w.boardItem.selected, c.boardItem.selected);
    follow(w.boardItem.good, c.boardItem.good);
    follow(w.boardItem.wrong, c.boardItem.wrong);
    follow(w.boardItem.wrongPosition, c.boardItem.found);
    follow(w.keyboard.key, w.boardItem);
    // A pressed key looks like a grid cell, not like the idle key.
    follow(w.keyboard.key.active, w.boardItem);
    follow(w.button, d.button2);

    auto& f = fourGame;
    {
        auto& fb = f.timer.fb_;
        // The colours color1 and color2 also come from text colours here, so each goes with the
        // text of the same number: 1 from text1 and 2 from text2.
        fb.textColor1 = fb.color1 = text_of(d.text1);
        fb.font1 = font_of(d.text1);
        fb.textColor2 = fb.color2 = text_of(d.text2);
        fb.font2 = font_of(d.text2);
    }
    follow(f.boardItem, c.boardItem);
    follow(f.boardItem.selected, c.boardItem.selected);
    follow(f.boardItem.placeholder, d.group);
    // A found word looks like an ordinary cell of this game first, so a skin that changes only
    // fourGame.boardItem changes both; beyond that the chain runs through c.boardItem to
    // default.button1.
    follow(f.boardItem.word, f.boardItem);
}

// ---- loading -------------------------------------------------------------

void Skin::note(const std::string& line) const {
    // name_ is the skin whose document is in use, not one that was asked for and failed to load.
    // It is empty until the first load succeeds.
    engine::console_line("Skin " + (name_.empty() ? std::string("(none)") : name_) + ": " + line);
}

// An absolute path is returned unchanged. With "res" as resources folder,
// "fonts/Roboto-Regular.ttf" becomes "res/fonts/Roboto-Regular.ttf".
std::string Skin::resource_path(const std::string& name) const {
    const std::filesystem::path p(name);
    if (p.is_absolute()) return name;
    return (resources_dir_ / p).string();
}

// Works on local values until every check has passed, so a failed read leaves doc_, name_ and
// problems_ as they were. The outcome tells load() whether the file could not be read (unopened)
// or was read but is no usable skin (broken).
Skin::ReadOutcome Skin::read_document(const std::string& name) {
    const std::filesystem::path file = resources_dir_ / "skins" / (name + ".json");
    // The name comes from the preferences file; a path in it must not reach
    // files outside the skins folder.
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        // Letters, digits, '_' and '-' pass, so "dark-2" is a skin name and "../dark" is not. The
        // character is taken as unsigned because isalnum is undefined for negative values, which
        // bytes above 127 can have as plain char.
        return std::isalnum(c) || c == '_' || c == '-';
    });
    if (!plain) {
        engine::console_line("File error: " + file.string() + ": not a skin name");
        return ReadOutcome::unopened;
    }
    std::FILE* fp = std::fopen(file.c_str(), "rb");
    if (!fp) {
        engine::console_line("File error: " + file.string() + ": " + std::strerror(errno));
        return ReadOutcome::unopened;
    }
    std::string text;
    char buf[16384];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) text.append(buf, n);
    // fread returns 0 at the end of the file and on an error alike. Only ferror tells them apart,
    // and it has to be asked before fclose.
    const bool read_failed = std::ferror(fp) != 0;
    std::fclose(fp);
    if (read_failed) {
        engine::console_line("File error: " + file.string() + ": read failed");
        return ReadOutcome::unopened;
    }

    json doc;
    // An empty file ends here too: empty text is not valid JSON and counts as broken.
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        engine::console_line("Skin file error: " + file.string() + " is not valid JSON: " + e.what());
        return ReadOutcome::broken;
    }
    // The order of the tests matters: operator[] throws on a value that is not an object and would
    // add the key when it is absent, so both cases are ruled out before it is used.
    if (!doc.is_object() || !doc.contains("default") || !doc["default"].is_object()) {
        engine::console_line("Skin file error: " + file.string() + " has no \"default\" section");
        return ReadOutcome::broken;
    }
    doc_ = std::make_unique<json>(std::move(doc));
    name_ = name;
    // Lets the new document report its own problems, including lines that the previous one had
    // already caused.
    problems_.clear();
    return ReadOutcome::loaded;
}

void Skin::load(const std::string& name) {
    const ReadOutcome outcome = read_document(name);
    if (outcome == ReadOutcome::loaded || name == kDefaultSkin) return;
    // An unopenable file keeps the skin on screen, but with none yet (a
    // stored name whose file is gone) or a broken file, "default" is better
    // than a magenta screen.
    if (outcome == ReadOutcome::broken || !doc_) read_document(kDefaultSkin);
}

Skin& skin() { return app_services().skin; }

}  // namespace wz::app
