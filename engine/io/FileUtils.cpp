/*
 * Locates resource files and reads them whole into memory. Relative names are tried against the
 * search paths and then the root, and the first regular file wins. The root is stored as an
 * absolute path, so later changes of the working folder do not affect lookups. Failures come back
 * as an empty string or an empty optional.
 */
#include "engine/io/FileUtils.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Absolute, so a path a loader builds from a found file (a map's tileset image) is not
// resolved under the root a second time.
std::string absoluteOf(const std::string& root) {
    // The error_code overload reports failure without throwing; root is then kept as it was given.
    std::error_code ec;
    const fs::path absolute = fs::absolute(root, ec);
    return ec || absolute.empty() ? root : absolute.lexically_normal().string();
}

}  // namespace

FileUtils::FileUtils() : _root(absoluteOf(DEFAULT_ROOT)) {}

FileUtils& FileUtils::shared() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setResourceRoot(const std::string& root) {
    _root = absoluteOf(root);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths = paths;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (fs::path(name).is_absolute()) return isFile(name) ? name : "";
    for (const std::string& searchPath : _searchPaths) {
        // Relative search paths are joined at each lookup, so a later setResourceRoot() applies to
        // them as well. With root "/game/assets" and search path "hd", "a.png" is tried as
        // "/game/assets/hd/a.png" and then "/game/assets/a.png".
        const std::string dir =
            fs::path(searchPath).is_absolute() ? searchPath : joinPath(_root, searchPath);
        const std::string candidate = joinPath(dir, name);
        if (isFile(candidate)) return candidate;
    }
    const std::string candidate = joinPath(_root, name);
    return isFile(candidate) ? candidate : "";
}

bool FileUtils::isFile(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    // A missing file or a failed query sets ec and counts as no file.
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> FileUtils::readFile(const std::string& path) {
    return readFile(path, DEFAULT_MAX_FILE_BYTES);
}

std::optional<std::string> FileUtils::readFile(const std::string& path, std::size_t maxBytes) {
    // Only regular files: a FIFO or a device would block or never end.
    if (!isFile(path)) return std::nullopt;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::optional<std::string> result;
    try {
        std::string content;
        char buffer[64 * 1024];
        bool ok = true;
        for (;;) {
            const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
            if (n > 0) {
                // Checked before appending, so content never exceeds the limit; a file of exactly
                // maxBytes is accepted.
                if (content.size() + n > maxBytes) {
                    ok = false;
                    break;
                }
                content.append(buffer, n);
            }
            // A short read means end of file or an error, and only ferror() tells them apart.
            if (n < sizeof buffer) {
                if (std::ferror(file)) ok = false;
                break;
            }
        }
        if (ok) result = std::move(content);
    } catch (const std::bad_alloc&) {
        result.reset();
    }
    // Reached on each path after a successful open, including a failed allocation.
    std::fclose(file);
    return result;
}

std::string FileUtils::directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1);
}

std::string FileUtils::joinPath(const std::string& dir, const std::string& name) {
    fs::path joined =
        (dir.empty() || fs::path(name).is_absolute()) ? fs::path(name) : fs::path(dir) / name;
    // Normalising works on the text alone: ".." removes the folder name before it without
    // consulting the disk.
    std::string result = joined.lexically_normal().generic_string();
    return result;
}

}  // namespace engine
