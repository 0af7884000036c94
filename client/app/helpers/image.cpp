#include "client/app/helpers/image.h"

#include <SDL_image.h>

#include <system_error>

#include "client/app/appServices.h"
#include "client/app/helpers/skin.h"
#include "client/engine/console.h"
#include "client/engine/engine.h"
#include "client/engine/image.h"
#include "client/platform/curl_http_client.h"
#include "common/md5.h"

namespace wz::app {
namespace {

constexpr std::int64_t kFadeInMs = 300;

struct PictureDims {
    int w = 0, h = 0;
};

// Decodes the whole picture to learn its size; 0 x 0 means it could not be read.
PictureDims measure(const std::filesystem::path& file) {
    PictureDims d;
    if (SDL_Surface* s = IMG_Load(file.string().c_str())) {
        d = {s->w, s->h};
        SDL_FreeSurface(s);
    }
    return d;
}

// The error code overload keeps a missing or locked file from throwing.
void remove_quietly(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

}  // namespace

bool decodable_picture(const std::filesystem::path& file) {
    PictureDims d = measure(file);
    return d.w > 0 && d.h > 0;
}

RemoteImages::RemoteImages(platform::HttpClient& http, std::filesystem::path cache_dir)
    : http_(http), dir_(std::move(cache_dir)) {
    std::error_code ec;
    // A failure is not reported here; downloads then end in the failure branch of finished().
    std::filesystem::create_directories(dir_, ec);
}

RemoteImages::~RemoteImages() = default;

// Replaces each "http:", also inside a query. "https:" has an "s" where the match needs the colon,
// so a second pass changes nothing and cache_file can take either form.
std::string RemoteImages::secure_url(const std::string& url) {
    std::string out;
    out.reserve(url.size() + 4);
    for (std::size_t i = 0; i < url.size();) {
        if (url.compare(i, 5, "http:") == 0) {
            out += "https:";
            i += 5;
        } else {
            out += url[i++];
        }
    }
    return out;
}

// The hash turns any address into a short name without slashes; the ending is ".jpg" whatever the
// picture's format.
std::filesystem::path RemoteImages::cache_file(const std::string& url) const {
    return dir_ / (wz::md5_hex(secure_url(url)) + ".jpg");
}

void RemoteImages::place(const std::filesystem::path& file, const Place& p) const {
    engine::Group* parent = p.parent.get();
    if (!parent) return;  // its screen closed while the picture was on its way
    auto& image = parent->add<engine::Image>(file.string(), p.w, p.h);
    image.set_position(p.x, p.y).set_alpha(0).set_name("remoteImage");
    p.engine->tween(image, engine::TweenTargets().fade_to(1), engine::TweenOptions::over(kFadeInMs));
}

void RemoteImages::show(engine::Engine& engine, const std::string& url, engine::Group& parent, double x, double y,
                        double w, double h) {
    const std::string secure = secure_url(url);
    const std::filesystem::path file = cache_file(secure);
    const Place where{engine::NodeRef<engine::Group>(parent), &engine, x, y, w, h};

    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        if (decodable_picture(file)) {
            place(file, where);
            return;
        }
        // A file that never decodes would leave this place empty for good.
        remove_quietly(file);
    }

    auto [it, first] = waiting_.try_emplace(secure);
    it->second.push_back(where);
    if (!first) return;  // already on its way: this place waits for it

    const std::filesystem::path part = file.string() + ".part" + std::to_string(++parts_);
    platform::HttpRequest request;
    request.url = secure;
    http_.download(std::move(request), part.string(),
                   [this, alive = lifetime_.watch(), secure, part](const platform::HttpResponse& r) {
                       if (!alive.expired())
                           finished(secure, part, r);
                       else
                           remove_quietly(part);
                   });
}

void RemoteImages::finished(const std::string& url, const std::filesystem::path& part,
                            const platform::HttpResponse& r) {
    std::vector<Place> places;
    if (auto it = waiting_.find(url); it != waiting_.end()) {
        // The queue entry goes whatever the outcome, so after a failure the next show() of this
        // address starts a new download.
        places = std::move(it->second);
        waiting_.erase(it);
    }
    const std::filesystem::path file = cache_file(url);
    // Decoding comes last and catches a reply with status 200 that is not a picture.
    bool good = r.transport_ok() && r.status == 200 && decodable_picture(part);
    if (good) {
        std::error_code ec;
        // The file takes its cache name only after it has proved readable.
        std::filesystem::rename(part, file, ec);
        good = !ec;
    }
    // The waiting places get no picture and are dropped.
    if (!good) {
        remove_quietly(part);
        engine::console_line("Network error - download failed");
        return;
    }
    for (const Place& p : places) place(file, p);
}

void install_remote_images(platform::HttpClient& http, std::filesystem::path cache_dir) {
    reset_remote_images();
    app_services().images = std::make_unique<RemoteImages>(http, std::move(cache_dir));
}

RemoteImages& remote_images() {
    AppServices& i = app_services();
    if (!i.images) {
        i.own_image_http = std::make_unique<OwnImageHttp>();
        i.own_image_http->http = std::make_unique<platform::CurlHttpClient>(platform::CurlOptions{});
        if (i.engine) {
            i.engine->add_network_poll([http = i.own_image_http->http.get()] { http->poll(); },
                                       i.own_image_http->lifetime.watch());
        }
        std::error_code ec;
        auto tmp = std::filesystem::temp_directory_path(ec);
        i.images = std::make_unique<RemoteImages>(*i.own_image_http->http,
                                                  (ec ? std::filesystem::path("/tmp") : tmp) / "wyrazomat");
    }
    return *i.images;
}

void reset_remote_images() {
    AppServices& i = app_services();
    i.images.reset();
    i.own_image_http.reset();
}

void showImageFromUrl(engine::Engine& engine, const std::string& url, engine::Group& parent, double x, double y,
                      double w, double h) {
    remote_images().show(engine, url, parent, x, y, w, h);
}

// The longer side becomes `size`: at 50, a 200 x 100 picture gives 50 x 25 and a 100 x 200 one
// gives 25 x 50. An empty name or an unreadable file gives a square.
std::pair<double, double> aspectRatio(const std::string& file, double size) {
    if (file.empty()) return {size, size};
    PictureDims d = measure(skin().resource_path(file));
    if (d.w <= 0 || d.h <= 0) return {size, size};
    const double ratio = static_cast<double>(d.w) / d.h;
    if (ratio > 1) return {size, size / ratio};
    return {size * ratio, size};
}

}  // namespace wz::app
