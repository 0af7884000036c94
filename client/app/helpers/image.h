#pragma once
// `image`: pictures that the game servers give as addresses (avatars,
// badges), shown from a file cache, and the fitting of local pictures into
// a square.
//
// The cache holds one file per address, named by the MD5 of the address
// (after "http:" became "https:") and ".jpg". A download is written under a
// temporary name and renamed into the cache only once it is complete and
// decodes, so an interrupted or broken transfer never poisons the cache; a
// cache file that does not decode is deleted and fetched again. Rows asking
// for an address that is already on its way wait for that one download.
// An answer that arrives after its parent group is gone places nothing.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/engine/lifetime.h"
#include "client/engine/node.h"
#include "client/platform/http.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

// Whether the file holds a picture the engine can draw (decoded now, not
// remembered: the cache replaces files under the same name).
bool decodable_picture(const std::filesystem::path& file);

class RemoteImages {
public:
    RemoteImages(platform::HttpClient& http, std::filesystem::path cache_dir);
    ~RemoteImages();
    RemoteImages(const RemoteImages&) = delete;
    RemoteImages& operator=(const RemoteImages&) = delete;

    // Shows the picture centred at (x, y) in parent at w x h, fading it in
    // over 300 ms; a picture that cannot be had leaves the place empty.
    void show(engine::Engine& engine, const std::string& url, engine::Group& parent, double x, double y, double w,
              double h);

    // "https:" for every "http:", as the cache and the request use it.
    static std::string secure_url(const std::string& url);
    std::filesystem::path cache_file(const std::string& url) const;
    std::size_t downloads_in_flight() const { return waiting_.size(); }

private:
    struct Place {
        engine::NodeRef<engine::Group> parent;
        engine::Engine* engine;  // alive while parent is: the engine's tree holds it
        double x, y, w, h;
    };
    void place(const std::filesystem::path& file, const Place& p) const;
    void finished(const std::string& url, const std::filesystem::path& part, const platform::HttpResponse& r);

    platform::HttpClient& http_;
    std::filesystem::path dir_;
    std::map<std::string, std::vector<Place>> waiting_;  // by secure url
    std::uint64_t parts_ = 0;
    engine::Lifetime lifetime_;  // an answer after the cache is gone places nothing
};

// The HTTP client the service makes for itself when none was installed; the
// engine polls it while it lasts.
struct OwnImageHttp {
    std::unique_ptr<platform::HttpClient> http;
    engine::Lifetime lifetime;
};

// The app-wide service. Installed by start-up with the app's HTTP client;
// used before that, it makes its own on the system's trust store, polled by
// the current engine. The cache is <temp>/wyrazomat.
void install_remote_images(platform::HttpClient& http, std::filesystem::path cache_dir);
RemoteImages& remote_images();
void reset_remote_images();

void showImageFromUrl(engine::Engine& engine, const std::string& url, engine::Group& parent, double x, double y,
                      double w, double h);

// A size that fits the resource picture into a size x size square keeping its
// proportions; (size, size) without a name or when it cannot be read.
std::pair<double, double> aspectRatio(const std::string& file, double size);

}  // namespace wz::app
