#pragma once
// The settings store: the app's only persistent state on the device.
//
// Every section is a schema of typed keys with optional defaults; all
// sections share one flat key space in the platform preferences, so a key is
// stored under its plain name. A change is written before the operation
// returns. The one exception is `password`: it is a reusable credential, so it
// lives in the credential store and never among the plain preferences.
//
// The store raises nothing: absent or undeclared keys read as nothing and
// type-guarded operations on keys of the wrong type do nothing. A failed
// write is reported on the console and the value stays set in memory.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/app/helpers/streak.h"
#include "client/platform/clock.h"
#include "client/platform/credentials.h"
#include "client/platform/preferences.h"

namespace wz::app {

using SettingValue = platform::PrefValue;  // double, std::string or bool

enum class SettingType { Number, String, Boolean };

struct SettingEntry {
    std::string name;
    SettingType type;
    std::optional<SettingValue> default_value;
};

// Where a section reads and writes. The credential store is used only by the
// session section (for `password`).
struct SettingsBackends {
    platform::Preferences& preferences;
    platform::CredentialStore& credentials;
    const platform::Clock& clock;
};

class SettingsSection {
public:
    // Opens the section: reads every key with its type and writes the
    // defaults of keys that nothing stored yet.
    SettingsSection(std::vector<SettingEntry> schema, SettingsBackends backends);
    virtual ~SettingsSection() = default;
    SettingsSection(const SettingsSection&) = delete;
    SettingsSection& operator=(const SettingsSection&) = delete;

    std::optional<SettingValue> getValue(const std::string& key) const;
    void setValue(const std::string& key, const SettingValue& value);
    void incValue(const std::string& key);
    void decValue(const std::string& key);
    std::optional<Streak> getStreak(const std::string& key) const;
    void setStreak(const std::string& key, const Streak& streak);

    // Typed reads for callers that know a key's type; nothing when absent.
    std::optional<double> getNumber(const std::string& key) const;
    std::optional<std::string> getString(const std::string& key) const;
    std::optional<bool> getBool(const std::string& key) const;

    const std::vector<std::string>& keys() const { return order_; }
    std::optional<SettingType> type_of(const std::string& key) const;

protected:
    // Sets several keys of this section in memory and writes them to the
    // preferences in one write (the password goes to the credential store).
    void set_many(const std::vector<std::pair<std::string, SettingValue>>& values);
    std::int64_t now() const { return backends_.clock.wall_seconds(); }

private:
    bool accepts(const std::string& key, const SettingValue& value) const;
    void write_secret(const std::string& key, const std::string& secret);

    SettingsBackends backends_;
    std::vector<std::string> order_;
    std::map<std::string, SettingType> types_;
    std::map<std::string, SettingValue> values_;
};

// Account kinds as stored in `account_type`.
enum class AccountType : int { Device = 1, Email = 2, Facebook = 3, Apple = 4 };

class SessionSection : public SettingsSection {
public:
    explicit SessionSection(SettingsBackends backends);

    // Forgets the account but keeps `phone_uuid`, so the device account signs
    // in again with the same identifier.
    void logout();
    void updateToken(const std::string& token, const std::string& token_jwt, double lifetime_seconds,
                     const std::string& user_id, const std::optional<std::string>& phone_uuid = std::nullopt);
    void setEmailAccount(const std::string& email, const std::string& password);
    void setFacebookAccount();
    void setAppleAccount();
    int getAccountType() const;
};

// The store object is the global section; the other five hang off it.
// Sections open in the order session, classic, royale, miniFour, miniWord,
// global.
class Settings {
public:
    explicit Settings(SettingsBackends backends);

    SessionSection session;
    SettingsSection classic;
    SettingsSection royale;
    SettingsSection miniFour;
    SettingsSection miniWord;

    std::optional<SettingValue> getValue(const std::string& key) const { return global_.getValue(key); }
    void setValue(const std::string& key, const SettingValue& value) { global_.setValue(key, value); }
    void incValue(const std::string& key) { global_.incValue(key); }
    void decValue(const std::string& key) { global_.decValue(key); }
    std::optional<Streak> getStreak(const std::string& key) const { return global_.getStreak(key); }
    void setStreak(const std::string& key, const Streak& s) { global_.setStreak(key, s); }
    std::optional<double> getNumber(const std::string& key) const { return global_.getNumber(key); }
    std::optional<std::string> getString(const std::string& key) const { return global_.getString(key); }
    std::optional<bool> getBool(const std::string& key) const { return global_.getBool(key); }
    SettingsSection& global() { return global_; }
    const SettingsSection& global() const { return global_; }

    // The wall clock the store reads (streaks, token lifetimes).
    std::int64_t now() const { return clock_.wall_seconds(); }

private:
    const platform::Clock& clock_;
    SettingsSection global_;
};

// What each game scene does when it is built: counts today in
// `global_streak`, then in `halloween25_streak`, storing each one only when
// today was not counted yet.
void count_daily_play(Settings& settings);

// The schemas, in the order their sections open. `now` is the moment the
// store opens (one default depends on it).
std::vector<SettingEntry> session_schema();
std::vector<SettingEntry> classic_schema();
std::vector<SettingEntry> royale_schema();
std::vector<SettingEntry> mini_four_schema();
std::vector<SettingEntry> mini_word_schema(std::int64_t now);
std::vector<SettingEntry> global_schema();

// The backends of the app-wide store (start-up gives the real ones, tests
// fakes); AppServices keeps them as long as the store.
struct SettingsHome {
    std::unique_ptr<platform::Preferences> preferences;
    std::unique_ptr<platform::CredentialStore> credentials;
    std::unique_ptr<platform::Clock> owned_clock;  // may stay empty
    const platform::Clock* clock = nullptr;        // owned_clock when null
};
// The store AppServices opened.
Settings& settings();

}  // namespace wz::app
