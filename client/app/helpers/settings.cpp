/*
 * Keeps typed settings in memory and passes each accepted change on to the platform stores. A
 * schema lists the keys of a section; the constructor loads their stored values or writes their
 * defaults, and from then on reads are answered from values_. Changes end in set_many, which
 * checks them against the schema, updates memory, and sends the password to the credential store
 * and the rest to the preferences. SessionSection groups account changes into such batches, and
 * Settings opens one section per schema over the same backends. AppServices must open the store
 * before settings() is called.
 */
#include "client/app/helpers/settings.h"

#include <cassert>
#include <iostream>

#include "client/app/appServices.h"

namespace wz::app {
namespace {

constexpr const char* kPasswordKey = "password";

// Without a default, default_value stays empty: opening the section then writes nothing for the
// key, and it reads as nothing until it is set.
SettingEntry number(std::string name, std::optional<double> def = std::nullopt) {
    SettingEntry e{std::move(name), SettingType::Number, std::nullopt};
    if (def) e.default_value = *def;
    return e;
}
SettingEntry text(std::string name, std::optional<std::string> def = std::nullopt) {
    SettingEntry e{std::move(name), SettingType::String, std::nullopt};
    if (def) e.default_value = *def;
    return e;
}
SettingEntry boolean(std::string name, std::optional<bool> def = std::nullopt) {
    SettingEntry e{std::move(name), SettingType::Boolean, std::nullopt};
    if (def) e.default_value = *def;
    return e;
}

bool has_type(const SettingValue& value, SettingType type) {
    switch (type) {
        case SettingType::Number: return std::holds_alternative<double>(value);
        case SettingType::String: return std::holds_alternative<std::string>(value);
        case SettingType::Boolean: return std::holds_alternative<bool>(value);
    }
    return false;
}

}  // namespace

std::vector<SettingEntry> session_schema() {
    return {number("account_type", 1), text("token"),      text("token_jwt"), number("token_expires", 0),
            text("user_id"),           text("phone_id"),   text("phone_uuid"), text("email"),
            text(kPasswordKey)};
}

std::vector<SettingEntry> classic_schema() {
    return {boolean("classic_is_private", false), text("classic_private_id")};
}

std::vector<SettingEntry> royale_schema() { return {number("games_count", 0), number("high_score", 0)}; }

std::vector<SettingEntry> mini_four_schema() {
    return {text("mini_four_level", "normal"), number("mini_four_score_normal", 0),
            boolean("mini_four_welcome", false), text("mini_four_last_words", "")};
}

std::vector<SettingEntry> mini_word_schema(std::int64_t now) {
    std::vector<SettingEntry> schema{number("mini_word_attempts", 0), number("mini_word_wins", 0)};
    // Makes the counters mini_word_win_1 to mini_word_win_6, each starting at 0.
    for (int i = 1; i <= 6; ++i) schema.push_back(number("mini_word_win_" + std::to_string(i), 0));
    schema.push_back(number("mini_word_advice_count", 0));
    schema.push_back(number("mini_word_free_advice_count_for_ad", 5));
    // Far enough in the past that the first daily free hint is due at once.
    schema.push_back(number("mini_word_free_advice_last_time", static_cast<double>(now - 1'000'000)));
    schema.push_back(boolean("mini_word_welcome", false));
    schema.push_back(text("mini_word_last_words", ""));
    return schema;
}

// A key without a default, such as global_analytics, lets a reader tell "never set" from "set to
// false".
std::vector<SettingEntry> global_schema() {
    return {text("global_game_mode", "royale"),
            text("global_skin"),
            boolean("global_bold", false),
            boolean("global_gfx", true),
            boolean("global_music", true),
            boolean("global_vibrate", false),
            boolean("global_welcome", false),
            boolean("global_xmas24_welcome", false),
            number("last_username_edit", 0),
            boolean("global_analytics"),
            boolean("rated", false),
            number("last_rate_ask", 0),
            text("global_streak"),
            text("halloween25_streak")};
}

// The section copies the references in `backends`, not the stores behind them, so the stores must
// outlive it. Names and types are registered in a first pass because set_many, called at the end
// for the defaults, refuses a key that types_ does not hold.
SettingsSection::SettingsSection(std::vector<SettingEntry> schema, SettingsBackends backends)
    : backends_(backends) {
    for (auto& entry : schema) {
        assert(!types_.count(entry.name) && "a settings key is declared twice in one schema");
        order_.push_back(entry.name);
        types_[entry.name] = entry.type;
    }
    // Defaults go out in one write per section: a first start on a real disk
    // would otherwise pay one durable write per key.
    std::vector<std::pair<std::string, SettingValue>> defaults;
    for (auto& entry : schema) {
        std::optional<SettingValue> stored;
        if (entry.name == kPasswordKey) {
            auto secret = backends_.credentials.get(entry.name);
            if (!secret.ok()) {
                std::cerr << "Settings: cannot read '" << entry.name
                          << "' from the credential store: " << secret.error().message << "\n";
            } else if (secret.value()) {
                stored = *secret.value();
            }
            // An older build may have left the secret among the plain preferences.
            if (auto plain = backends_.preferences.get(entry.name)) {
                // The value from the credential store wins; the plain copy counts only when that
                // store gave nothing and the copy is a string.
                if (!stored && std::holds_alternative<std::string>(*plain)) {
                    stored = *plain;
                    write_secret(entry.name, std::get<std::string>(*plain));
                }
                if (auto removed = backends_.preferences.remove(entry.name); !removed.ok())
                    std::cerr << "Settings: cannot remove '" << entry.name
                              << "' from the preferences: " << removed.error().message << "\n";
            }
        } else {
            stored = backends_.preferences.get(entry.name);
        }
        // A stored value of another type counts as absent: text found under high_score gives way
        // to the default 0, in memory and in the preferences. Without a default the key just reads
        // as nothing.
        if (stored && has_type(*stored, entry.type)) {
            values_[entry.name] = *stored;
        } else if (entry.default_value) {
            defaults.emplace_back(entry.name, *entry.default_value);
        }
    }
    if (!defaults.empty()) set_many(defaults);
}

// The gate that set_many puts every pair through. Types must match exactly: a bool for a Number
// key is refused, not converted.
bool SettingsSection::accepts(const std::string& key, const SettingValue& value) const {
    auto it = types_.find(key);
    if (it == types_.end()) {
        std::cerr << "Settings: key '" << key << "' is not declared in this section; nothing stored\n";
        return false;
    }
    if (!has_type(value, it->second)) {
        std::cerr << "Settings: value of the wrong type for key '" << key << "'; nothing stored\n";
        return false;
    }
    return true;
}

void SettingsSection::write_secret(const std::string& key, const std::string& secret) {
    if (auto written = backends_.credentials.set(key, secret); !written.ok())
        std::cerr << "Settings: cannot write '" << key << "' to the credential store: "
                  << written.error().message << "\n";
}

// Answers from memory without asking the preferences again, so a change made to them from
// elsewhere while the section is open is not seen.
std::optional<SettingValue> SettingsSection::getValue(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::optional<SettingType> SettingsSection::type_of(const std::string& key) const {
    auto it = types_.find(key);
    if (it == types_.end()) return std::nullopt;
    return it->second;
}

void SettingsSection::setValue(const std::string& key, const SettingValue& value) {
    set_many({{key, value}});
}

// Pairs are checked one by one, so a refused pair drops out and the others still go through. When
// a key comes twice, the later value stays in memory, and both are handed to the preferences in
// the given order.
void SettingsSection::set_many(const std::vector<std::pair<std::string, SettingValue>>& values) {
    std::vector<std::pair<std::string, platform::PrefValue>> plain;
    for (const auto& [key, value] : values) {
        if (!accepts(key, value)) continue;
        values_[key] = value;
        if (key == kPasswordKey)
            write_secret(key, std::get<std::string>(value));
        else
            plain.emplace_back(key, value);
    }
    // Reached with nothing to write when every pair was refused or only the password changed.
    if (plain.empty()) return;
    auto written = plain.size() == 1 ? backends_.preferences.set(plain[0].first, plain[0].second)
                                     : backends_.preferences.set_many(plain);
    if (!written.ok()) {
        std::cerr << "Settings: cannot write";
        // One result covers the whole batch, so the message names each key that was in it.
        for (const auto& [key, value] : plain) std::cerr << " '" << key << "'";
        std::cerr << ": " << written.error().message << "\n";
    }
}

// An absent key stays absent, as counting does not start from 0 by itself: a counter needs a
// default in its schema or a first setValue.
void SettingsSection::incValue(const std::string& key) {
    if (auto n = getNumber(key); n && type_of(key) == SettingType::Number) setValue(key, *n + 1);
}

// A value at 0 or below is left alone: 1 becomes 0, and a further call changes nothing.
void SettingsSection::decValue(const std::string& key) {
    if (auto n = getNumber(key); n && *n > 0 && type_of(key) == SettingType::Number) setValue(key, *n - 1);
}

// A key not declared as text gives nothing. A declared one that has no value yet is passed to
// Streak::parse as empty text, so a streak key needs no default in its schema.
std::optional<Streak> SettingsSection::getStreak(const std::string& key) const {
    if (type_of(key) != SettingType::String) return std::nullopt;
    auto stored = getString(key);
    return Streak::parse(stored ? *stored : std::string(), now());
}

void SettingsSection::setStreak(const std::string& key, const Streak& streak) {
    if (type_of(key) != SettingType::String) return;
    setValue(key, streak.toString());
}

std::optional<double> SettingsSection::getNumber(const std::string& key) const {
    auto v = getValue(key);
    if (!v || !std::holds_alternative<double>(*v)) return std::nullopt;
    return std::get<double>(*v);
}

std::optional<std::string> SettingsSection::getString(const std::string& key) const {
    auto v = getValue(key);
    if (!v || !std::holds_alternative<std::string>(*v)) return std::nullopt;
    return std::get<std::string>(*v);
}

std::optional<bool> SettingsSection::getBool(const std::string& key) const {
    auto v = getValue(key);
    if (!v || !std::holds_alternative<bool>(*v)) return std::nullopt;
    return std::get<bool>(*v);
}

SessionSection::SessionSection(SettingsBackends backends) : SettingsSection(session_schema(), backends) {}

// The keys go through one set_many call: the six plain ones reach the preferences in a single
// write, and the password is overwritten with empty text in the credential store just before it.
// The account_type of 1 is AccountType::Device. phone_id is left as it is, too.
void SessionSection::logout() {
    set_many({{"account_type", 1.0},
              {"user_id", std::string()},
              {"email", std::string()},
              {kPasswordKey, std::string()},
              {"token", std::string()},
              {"token_jwt", std::string()},
              {"token_expires", 0.0}});
}

// Stores the end of the token's life as a moment on the wall clock: with now() at 1000 and a
// lifetime of 3600 seconds, token_expires becomes 4600. It has to be compared with the same clock.
void SessionSection::updateToken(const std::string& token, const std::string& token_jwt, double lifetime_seconds,
                                 const std::string& user_id, const std::optional<std::string>& phone_uuid) {
    std::vector<std::pair<std::string, SettingValue>> values{
        {"token", token},
        {"token_jwt", token_jwt},
        {"token_expires", static_cast<double>(now()) + lifetime_seconds},
        {"user_id", user_id}};
    // When no phone_uuid is given the stored one stays, since set_many touches only the keys it
    // receives.
    if (phone_uuid) values.emplace_back("phone_uuid", *phone_uuid);
    set_many(values);
}

void SessionSection::setEmailAccount(const std::string& email, const std::string& password) {
    set_many({{"account_type", static_cast<double>(AccountType::Email)}, {"email", email}, {kPasswordKey, password}});
}

void SessionSection::setFacebookAccount() {
    set_many({{"account_type", static_cast<double>(AccountType::Facebook)}});
}

void SessionSection::setAppleAccount() { set_many({{"account_type", static_cast<double>(AccountType::Apple)}}); }

// When the key holds no number the answer is Device, which is also the 1 that the schema gives as
// default.
int SessionSection::getAccountType() const {
    auto n = getNumber("account_type");
    return n ? static_cast<int>(*n) : static_cast<int>(AccountType::Device);
}

// Members are built in the order of their declaration, which puts the five public sections before
// clock_. The schema of miniWord therefore takes the time from `backends`; now() would read a
// reference that is not bound yet.
Settings::Settings(SettingsBackends backends)
    : session(backends),
      classic(classic_schema(), backends),
      royale(royale_schema(), backends),
      miniFour(mini_four_schema(), backends),
      miniWord(mini_word_schema(backends.clock.wall_seconds()), backends),
      clock_(backends.clock),
      global_(global_schema(), backends) {}

void count_daily_play(Settings& settings) {
    for (const char* key : {"global_streak", "halloween25_streak"}) {
        // getStreak hands out a copy, so the new count reaches the store only through setStreak.
        // When increment returns false, nothing is written.
        auto streak = settings.getStreak(key);
        if (streak && streak->increment(settings.now())) settings.setStreak(key, *streak);
    }
}

Settings& settings() {
    auto& services = app_services();
    assert(services.settings && "settings() before AppServices::open_settings(): start-up must provide the backends");
    return *services.settings;
}

}  // namespace wz::app
