#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Finds and reads the files the game names. A name is looked up under the resource root,
// first in each search path in order, then at the root itself.
// Configure the root and search paths at start-up, before loader threads run: lookups read them
// without a lock.
class FileUtils final {
  public:
    // Files larger than this are refused by readFile(path) (bytes).
    static constexpr std::size_t DEFAULT_MAX_FILE_BYTES = 256u * 1024u * 1024u;

    static FileUtils& shared();
    FileUtils();

    // The folder every relative name is resolved from, kept absolute (default: "assets" in the
    // working folder at the first use).
    void setResourceRoot(const std::string& root);
    const std::string& resourceRoot() const { return _root; }
    // Sub-folders of the root searched first, in order (for example {"images/hd"}). An absolute
    // entry is used as it is.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& searchPaths() const { return _searchPaths; }

    // The full path of an existing file for name, or "" when none exists. Absolute names are
    // returned as they are when they exist.
    std::string fullPathForFilename(const std::string& name) const;
    // Whether a regular file exists at this exact path.
    static bool isFile(const std::string& path);
    // The whole content of the regular file at path, or nothing when it cannot be read or is
    // larger than DEFAULT_MAX_FILE_BYTES.
    static std::optional<std::string> readFile(const std::string& path);
    // The same with a size limit (bytes): a larger file yields nothing.
    static std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes);
    // The folder part of a path ("a/b/c.tmx" -> "a/b/"), empty when there is none.
    static std::string directoryOf(const std::string& path);
    // name resolved against folder dir ("a/b/" + "../c.png" -> "a/c.png"); an absolute name or
    // an empty dir leaves name as it is (only normalised).
    static std::string joinPath(const std::string& dir, const std::string& name);

  private:
    static constexpr const char* DEFAULT_ROOT = "assets";
    std::string _root;
    std::vector<std::string> _searchPaths;
};

}  // namespace engine
