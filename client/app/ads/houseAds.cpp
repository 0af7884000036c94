/*
 * Plays the part of an advertising SDK with adverts drawn on the engine's overlay. Outcomes reach
 * listener_ later, as events on engine timers, so init comes first: an event that fires with no
 * listener is dropped. A load puts a key in loaded_; showing a full-screen advert takes it out and
 * fills overlay_, and the close button or the countdown posts what follows. The consent form uses
 * the same single overlay slot, so it and an advert exclude each other.
 */
#include "client/app/ads/houseAds.h"

#include <memory>

#include "client/app/appServices.h"
#include "client/app/helpers/adMobHelper.h"
#include "client/app/helpers/fonts.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app {
namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kInk{0.1f, 0.1f, 0.15f, 1};
constexpr engine::Color kAccent{0.93f, 0.55f, 0.1f, 1};

bool known_format(const std::string& format) {
    return format == "banner" || format == "interstitial" || format == "rewardedVideo";
}

// Banners are kept per ad unit, as "banner x" for unit x, while the other formats share one key
// whatever the unit: loading two interstitial units leaves one entry, used up by one show.
std::string loaded_key(const std::string& format, const std::string& id) {
    return format == "banner" ? format + " " + id : format;
}

engine::Text& add_text(engine::Group& g, const std::string& text, bool bold, double size, engine::Color color,
                       double x, double y, const std::string& name) {
    auto& t = g.add<engine::Text>(text, bold ? bold_font() : regular_font(), size);
    t.set_color(color).set_align(engine::TextAlign::centre);
    t.set_wrap_width(280);
    t.set_position(x, y).set_name(name);
    return t;
}

// A labelled button whose tap runs fn; it takes the tap so the backdrop does not.
engine::Group& add_button(engine::Group& g, const std::string& label, double x, double y, double w, double h,
                          engine::Color fill, const std::string& name, std::function<void()> fn) {
    auto& b = g.add<engine::Group>();
    b.set_name(name);
    auto& r = b.add<engine::Rect>(w, h);
    r.set_position(x, y);
    r.set_fill(fill);
    add_text(b, label, true, 18, kWhite, x, y, name + "Label");
    b.on_tap([fn = std::move(fn)](engine::TapEvent&) {
        fn();
        return true;
    });
    return b;
}

}  // namespace

HouseAds::HouseAds(engine::Engine& engine, HouseAdsOptions options)
    : engine_(engine), options_(options) {}

// The overlay group belongs to the engine's tree, so without this an open advert would stay on
// screen, its buttons dead and its backdrop still swallowing touches.
HouseAds::~HouseAds() { close_overlay(); }

void HouseAds::post(std::int64_t ms, platform::AdEvent event) {
    // The listener is looked up when the timer fires, so an event already queued goes to whoever
    // init registered last. Calling a copy lets the listener run init again without destroying the
    // function it is running in.
    engine_.after(ms, [this, event = std::move(event)] {
        if (auto listener = listener_) listener(event);
    }, lifetime_.watch());
}

void HouseAds::init(platform::AdListener listener, bool /*test_mode*/) {
    listener_ = std::move(listener);
    post(options_.init_ms, {"init", "", ""});
}

void HouseAds::load(const std::string& format, const std::string& ad_unit_id) {
    if (!known_format(format) || ad_unit_id.empty()) {
        post(options_.load_ms, {"failed", format, ""});
        return;
    }
    // The key goes in when the timer fires, so a first load reads as not loaded during the wait.
    // It goes in before the listener runs, so the listener may call show straight from "loaded".
    engine_.after(options_.load_ms, [this, key = loaded_key(format, ad_unit_id), format] {
        loaded_.insert(key);
        if (auto listener = listener_) listener({"loaded", format, ""});
    }, lifetime_.watch());
}

bool HouseAds::is_loaded(const std::string& format, const std::string& ad_unit_id) const {
    // With the default empty id a banner reads as not loaded, because load refuses empty ids and
    // so the bare "banner " key is never stored.
    if (format == "banner") return loaded_.count(loaded_key(format, ad_unit_id)) > 0;
    return loaded_.count(format) > 0;
}

void HouseAds::show(const std::string& format) {
    if (format == "banner") {
        for (const auto& key : loaded_)
            if (key.starts_with("banner ")) banner_visible_ = true;
        return;
    }
    // One advert on screen at a time; a show without a loaded advert does nothing.
    if (overlay_ || !loaded_.count(format)) return;
    // Used up before drawing, so the next show needs a fresh load, which may run while this advert
    // is still up.
    loaded_.erase(format);
    if (format == "interstitial") show_interstitial();
    if (format == "rewardedVideo") show_rewarded();
}

void HouseAds::hide() { banner_visible_ = false; }

engine::Group& HouseAds::open_overlay(const std::string& name) {
    const auto& screen = engine_.screen();
    auto& g = engine_.overlay().add<engine::Group>();
    g.set_name(name);
    auto& back = g.add<engine::Rect>(screen.width, screen.height);
    back.set_anchor(0, 0).set_position(screen.left, screen.top);
    back.set_fill(kInk);
    // Nothing below an advert sees a touch.
    g.on_touch([](engine::TouchEvent&) { return true; });
    overlay_ = engine::NodeRef<engine::Group>(g);
    return g;
}

void HouseAds::close_overlay() {
    // The group may already be gone or on its way out; then just the reference is cleared, so a
    // second call changes nothing.
    if (auto* g = overlay_.get(); g && !g->removing()) g->engine::Node::remove();
    overlay_ = {};
}

// Clearing the overlay before "closed" goes out means a listener that shows the next advert from
// that event finds the slot free.
void HouseAds::finish(const std::string& format) {
    close_overlay();
    post(0, {"closed", format, ""});
}

void HouseAds::show_interstitial() {
    auto& g = open_overlay("houseInterstitial");
    const double cx = engine::kContentWidth / 2;
    add_text(g, "Reklama", false, 14, kWhite, cx, 40, "houseAdLabel");
    add_text(g, "Wyrazomat", true, 40, kAccent, cx, 220, "houseAdTitle");
    add_text(g, "Zagraj w Battle Royale i zdobądź miejsce w rankingu tygodnia!", false, 20, kWhite, cx, 300,
             "houseAdText");
    // A tap reports the click and leaves the advert open.
    g.on_tap([this, owner = lifetime_.watch()](engine::TapEvent&) {
        if (!owner.expired()) post(0, {"clicked", "interstitial", ""});
        return true;
    });
    add_button(g, "X", engine::kContentWidth - 24, 24, 36, 36, kAccent, "houseAdClose", [this, owner = lifetime_.watch()] {
        if (!owner.expired()) finish("interstitial");
    });
}

void HouseAds::show_rewarded() {
    auto& g = open_overlay("houseRewarded");
    const double cx = engine::kContentWidth / 2;
    add_text(g, "Reklama", false, 14, kWhite, cx, 40, "houseAdLabel");
    add_text(g, "Wyrazomat", true, 40, kAccent, cx, 220, "houseAdTitle");
    auto& left = add_text(g, "Nagroda za " + std::to_string(options_.reward_seconds) + " s", false, 20, kWhite, cx,
                          300, "houseAdCountdown");
    engine::NodeRef<engine::Text> label(left);
    const int total = options_.reward_seconds;
    // The timer belongs to the overlay, so closing early stops it and no reward comes.
    engine_.every(1000, [this, owner = lifetime_.watch(), label, total](int fired) {
        if (owner.expired()) return;
        // With 5 seconds the label reads 4 after the first firing and 1 after the fourth; the
        // fifth leaves 0, changes the text and posts the reward. The overlay stays up after that,
        // so "closed" still follows from the close button.
        const int remaining = total - fired;
        if (auto* t = label.get())
            t->set_text(remaining > 0 ? "Nagroda za " + std::to_string(remaining) + " s" : "Nagroda przyznana");
        if (remaining == 0) post(0, {"reward", "rewardedVideo", kRewardData});
    }, g.lifetime(), total);
    add_button(g, "X", engine::kContentWidth - 24, 24, 36, 36, kAccent, "houseAdClose", [this, owner = lifetime_.watch()] {
        if (!owner.expired()) finish("rewardedVideo");
    });
}

void HouseAds::update_consent_info(bool underage) {
    // Consent once given (or refused) stands; the form is offered while it is needed.
    if (consent_.consent_status == "obtained") return;
    const bool required = options_.consent_required && !underage;
    // The form status comes first, then the consent status. An underage player gets "notRequired"
    // even where consent_required is set, and load_consent_form then fails.
    consent_ = required ? platform::ConsentStatus{"available", "required"}
                        : platform::ConsentStatus{"unavailable", "notRequired"};
}

platform::ConsentStatus HouseAds::consent_form_status() const { return consent_; }

void HouseAds::load_consent_form() {
    // The initial "unknown" fails here too, so update_consent_info has to run before a form can
    // load.
    if (consent_.form_status != "available") {
        post(options_.load_ms, {"failed", "ump", ""});
        return;
    }
    engine_.after(options_.load_ms, [this] {
        consent_form_loaded_ = true;
        if (auto listener = listener_) listener({"loaded", "ump", ""});
    }, lifetime_.watch());
}

void HouseAds::show_consent_form() {
    // While something else is on screen the loaded flag is kept, so the form can be shown later
    // without another load.
    if (!consent_form_loaded_ || overlay_) return;
    consent_form_loaded_ = false;
    auto& g = open_overlay("houseConsent");
    const double cx = engine::kContentWidth / 2;
    add_text(g, "Twoja prywatność", true, 26, kAccent, cx, 150, "houseConsentTitle");
    add_text(g, "Wyrazomat wyświetla reklamy. Czy zgadzasz się na reklamy dopasowane do Ciebie?", false, 18,
             kWhite, cx, 240, "houseConsentText");
    // Both buttons run this: "obtained" records that the question was answered, and which button
    // it was is not kept. The form turns "unavailable", so later loads fail, and no event is
    // posted.
    auto answer = [this, owner = lifetime_.watch()] {
        if (owner.expired()) return;
        consent_ = {"unavailable", "obtained"};
        close_overlay();
    };
    add_button(g, "Zgadzam się", cx, 360, 240, 48, kAccent, "houseConsentYes", answer);
    add_button(g, "Nie zgadzam się", cx, 420, 240, 48, engine::Color{0.4f, 0.4f, 0.45f, 1}, "houseConsentNo", answer);
}

void install_house_ads(engine::Engine& engine, const Config& config, HouseAdsOptions options) {
    AdMobHome home;
    home.ads = std::make_unique<HouseAds>(engine, options);
    home.clock = &engine.clock();
    home.units = config.ads_for(engine.device().platform);
    home.simulator = engine.device().simulator;
    // The current engine at the time: the helper may outlive this one in tests.
    home.after = [](std::int64_t ms, std::function<void()> fn) {
        app_engine().after(ms, std::move(fn), engine::Lifetime::app());  // the helper checks itself
    };
    install_adMobHelper(std::move(home));
}

}  // namespace wz::app
