/*
 * Ties the app-wide accessors to the one AppServices object that exists: its registration member
 * sets a file-local pointer when built and clears it when destroyed, and the accessors dereference
 * that pointer.
 */
#include "client/app/appServices.h"

#include <cassert>
#include <filesystem>

#include "client/app/api/api.h"
#include "client/app/apple/api.h"
#include "client/app/facebook/api.h"
#include "client/app/helpers/resources.h"

namespace wz::app {
namespace {

AppServices* running = nullptr;

}  // namespace

AppServices::Registration::Registration(AppServices* services) {
    assert(!running && "one AppServices at a time: the one before must be gone first");
    running = services;
}

AppServices::Registration::~Registration() { running = nullptr; }

AppServices::AppServices() : skin(resources_dir()) {}

// Defaulted here, where the API types that the header only forward-declares are included, since
// unique_ptr needs the complete type to delete.
AppServices::~AppServices() = default;

void AppServices::open_settings(SettingsHome home) {
    sounds.reset();  // it reads the store that goes
    settings.reset();
    stores = std::move(home);
    // Looked up in the member, as the move has emptied home. A clock set in stores.clock wins over
    // the owned one.
    const platform::Clock* clock = stores.clock ? stores.clock : stores.owned_clock.get();
    assert(stores.preferences && stores.credentials && clock &&
           "the settings backends must be preferences, credentials and a clock");
    settings = std::make_unique<Settings>(SettingsBackends{*stores.preferences, *stores.credentials, *clock});
}

AppServices& app_services() {
    assert(running && "no AppServices: run_app or the test harness owns the app's services");
    return *running;
}

engine::Engine& app_engine() {
    auto& services = app_services();
    assert(services.engine && "no engine yet: the app's services are given theirs once it is created");
    return *services.engine;
}

}  // namespace wz::app
