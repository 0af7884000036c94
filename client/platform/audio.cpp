/*
 * Backs silent runs: load decodes nothing and numbers each regular file found, from 1 because 0
 * means no sound.
 */
#include "client/platform/audio.h"

#include <filesystem>

namespace wz::platform {

Audio::~Audio() = default;

wz::Result<SoundHandle> SilentAudio::load(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return wz::Error{"cannot open sound file " + path + ": " + (ec ? ec.message() : "no such file")};
    return SoundHandle{next_++};
}

}  // namespace wz::platform
