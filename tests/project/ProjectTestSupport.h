#pragma once
// Helpers for the picture-list tests: a temporary folder, picture files made in code, and a
// poster whose queued calls the test runs when it plays the UI thread's event loop.

#include "imaging/DibImage.h"
#include "imaging/PictureFiles.h"

#include "tests/support/TempDir.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

namespace camlyn::test {

inline std::string TempPath(const std::string& name)
{
    static const std::filesystem::path dir = [] {
        const std::filesystem::path& d = ProcessTempDir("camlyn-project");
        // Settings and the trash stay inside the test's own folder.
        ::setenv("CAMLYN_SETTINGS_FILE", (d / "Camlyn.tes").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (d / "data").c_str(), 1);
        return d;
    }();
    return (dir / name).string();
}

inline std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A 24-bit picture with a simple pattern written to `path` in the format of its extension.
inline void WritePicture(const std::string& path, int width, int height)
{
    CDibImage pic(24, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = pic.Row(y) + 3 * x;
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x + y);
        }
    if (!SavePicture(path, &pic))
        std::abort();
}

// Queued calls in the order they were posted; run() plays the event loop on this thread.
class TestPoster {
public:
    std::function<void(std::function<void()>)> poster()
    {
        return [this](std::function<void()> call) {
            std::lock_guard lock(m_mutex);
            m_calls.push_back(std::move(call));
        };
    }
    // Runs queued calls until none is left; a call may post more or run run() itself.
    void run()
    {
        for (;;) {
            std::function<void()> call;
            {
                std::lock_guard lock(m_mutex);
                if (m_calls.empty())
                    return;
                call = std::move(m_calls.front());
                m_calls.pop_front();
            }
            call();
        }
    }
    // Plays the event loop until `done` holds (the loader thread posts as it goes).
    template <typename Done> void runUntil(Done done, int maxMs = 20000)
    {
        for (int i = 0; i < maxMs && !done(); ++i) {
            run();
            ::usleep(1000);
        }
        run();
    }

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_calls;
};

} // namespace camlyn::test
