// SecretCredentialStore: credentials as Secret Service items of the schema
// "wyrazomat.Credentials" with one string attribute, "key", in the default
// collection. Implements a bounded probe (session bus present, service
// answers, default collection exists and is unlocked) so choosing a backend
// never hangs; does not bound the keyring calls made after a good probe.
#include "client/platform/secret_credential_store.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include <libsecret/secret.h>

namespace wz::platform {
namespace {

const SecretSchema* schema() {
    static const SecretSchema s = {
        "wyrazomat.Credentials",
        SECRET_SCHEMA_NONE,
        {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

std::string take_error(GError* error, const std::string& what) {
    std::string text = what + ": " + (error && error->message ? error->message : "unknown error");
    if (error) g_error_free(error);
    return text;
}

// A session bus we can reach without starting one (GIO would otherwise
// autolaunch a bus under X11).
bool session_bus_configured() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

GVariant* call(GDBusConnection* bus, const char* path, const char* iface, const char* method,
               GVariant* args, const char* reply_type, int timeout_ms) {
    return g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", path, iface, method, args,
                                       reply_type ? G_VARIANT_TYPE(reply_type) : nullptr,
                                       G_DBUS_CALL_FLAGS_NONE, timeout_ms, nullptr, nullptr);
}

}  // namespace

namespace {

// The probe proper, on a private connection so a stuck one is nobody else's.
bool probe(int timeout_ms) {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address) return false;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    if (!bus) return false;
    bool ok = false;
    if (GVariant* alias = call(bus, "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "ReadAlias",
                               g_variant_new("(s)", "default"), "(o)", timeout_ms)) {
        const char* collection = nullptr;
        g_variant_get(alias, "(&o)", &collection);
        // "/" means there is no default collection: storing would ask to create one.
        if (collection && std::string(collection) != "/") {
            if (GVariant* locked = call(bus, collection, "org.freedesktop.DBus.Properties", "Get",
                                        g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"),
                                        "(v)", timeout_ms)) {
                GVariant* inner = nullptr;
                g_variant_get(locked, "(v)", &inner);
                ok = inner && g_variant_is_of_type(inner, G_VARIANT_TYPE_BOOLEAN) && !g_variant_get_boolean(inner);
                if (inner) g_variant_unref(inner);
                g_variant_unref(locked);
            }
        }
        g_variant_unref(alias);
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return ok;
}

}  // namespace

bool SecretCredentialStore::service_available(int timeout_ms) {
    if (!session_bus_configured()) return false;
    // Connecting and authenticating have no timeout of their own: a bus that
    // accepts and never answers would hold us forever. The probe runs on a
    // thread we stop waiting for; a stuck one is left behind, not joined.
    auto result = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = result->get_future();
    std::thread([result, timeout_ms] { result->set_value(probe(timeout_ms)); }).detach();
    if (answer.wait_for(std::chrono::milliseconds(2 * timeout_ms)) != std::future_status::ready) return false;
    return answer.get();
}

SecretCredentialStore::SecretCredentialStore() = default;
SecretCredentialStore::~SecretCredentialStore() = default;

wz::Result<std::optional<std::string>> SecretCredentialStore::get(const std::string& key) {
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "key", key.c_str(), nullptr);
    if (error) return wz::failure(take_error(error, "cannot read credential \"" + key + "\" from the keyring"));
    if (!secret) return std::optional<std::string>{};
    std::string value(secret);
    secret_password_free(secret);
    return std::optional<std::string>(std::move(value));
}

wz::Status SecretCredentialStore::set(const std::string& key, const std::string& secret) {
    if (key.empty()) return wz::failure("credential key is empty");
    GError* error = nullptr;
    std::string label = "Wyrazomat: " + key;
    gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                 secret.c_str(), nullptr, &error, "key", key.c_str(), nullptr);
    if (error || !stored) return wz::failure(take_error(error, "cannot store credential \"" + key + "\" in the keyring"));
    return wz::success();
}

wz::Status SecretCredentialStore::erase(const std::string& key) {
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "key", key.c_str(), nullptr);
    if (error) return wz::failure(take_error(error, "cannot erase credential \"" + key + "\" from the keyring"));
    return wz::success();
}

}  // namespace wz::platform
