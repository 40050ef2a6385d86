#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace engine {

// The integer key-value store the game keeps its progress in.
// One human-readable file ("key = value" per line). A flush writes a temporary file
// ("<file>.tmp.<pid>"), syncs it and renames it over the old one, so a crash never leaves a
// half-written file. A file that cannot be fully parsed is copied aside as "<file>.corrupt",
// the lines that still parse are kept, and a log line says so.
// Nothing saved is ever lost to a flush: a file that exists but cannot be read is moved aside
// as "<file>.unreadable" (a regular file, when that name is free); when it cannot be moved, or
// its ".corrupt" copy cannot be written, or another store holds the file's lock
// ("<file>.lock", so a second game on one file is told so), the store plays on in memory and
// never flushes to that file, with one error line. All calls are thread-safe.
// Keys are letters, digits, '_', '.' and '-'; values are 32-bit signed integers.
class Settings final {
  public:
    // Bytes of a settings file read at most; the rest counts as one bad line.
    static constexpr std::size_t MAX_FILE_BYTES = 4u * 1024u * 1024u;
    // Appended to the file's path for the copy of a file with bad lines.
    static constexpr const char* CORRUPT_SUFFIX = ".corrupt";
    // The file's name in the folder a platform keeps it in.
    static constexpr const char* FILE_NAME = "settings.txt";

    // The process-wide store; its file is set with open().
    static Settings& shared();
    Settings() = default;
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Loads the store from path (a missing file is an empty store). Returns false when the file
    // exists but could not be read at all; the store is then empty and still usable.
    bool open(const std::string& path);
    // The file this store flushes to (empty before open()).
    const std::string& path() const { return _path; }
    // Whether flushes may write the file (false: in memory only, see above).
    bool canSave() const;

    // The value under key, or defaultValue when the key is absent.
    int getInteger(const std::string& key, int defaultValue = 0) const;
    // Sets key to value in memory; call flush() to write it out. A key the file format cannot
    // hold is refused with a log line.
    void setInteger(const std::string& key, int value);
    // Adds delta to the value under key (absent: defaultValue) clamped to [minValue, maxValue],
    // stores it and returns the new value, in one locked step.
    int addInteger(const std::string& key, int delta, int defaultValue, int minValue, int maxValue);
    // Replaces the value under key (absent: defaultValue) with update(current) in one locked
    // step and returns the new value. update must not call back into the store.
    int updateInteger(const std::string& key, int defaultValue,
                      const std::function<int(int)>& update);
    // Whether key has a value.
    bool hasKey(const std::string& key) const;
    // Writes every key to the file atomically; false (and a log line) on failure.
    bool flush();
    // Forgets every key in memory (the file is untouched until the next flush).
    void clear();

    // A second home for the store's text, given it after every write of the file (a browser
    // keeps it in its own storage, as its files vanish on reload). It returns false when it
    // could not keep the text; that flush then fails. Empty: files only.
    using Mirror = std::function<bool(const std::string& text)>;
    void setMirror(Mirror mirror);

    // Whether key is made only of the characters the file format allows (and is not empty).
    static bool isValidKey(const std::string& key);

    // The store's default location: settings.txt in the user's data directory (SDL's
    // preferences path), in the folder the platform named (appName().folder).
    static std::string defaultPath();

  private:
    // Fills _values from text; returns the number of lines that did not parse.
    std::size_t parse(const std::string& text);
    // Takes the file's lock; false when another store holds it.
    bool takeFileLock(const std::string& path);
    void releaseFileLock();
    // Reads the file at _path into _values; false when it exists but cannot be read.
    bool load();
    // Keeps an unreadable file out of a flush's way; false when it stays where it is.
    bool moveAside(const char* reason);

    mutable std::mutex _mutex;
    // Held across a whole flush so two flushes never share the temporary file; taken before
    // _mutex, and readers never wait for the disk.
    std::mutex _flushMutex;
    std::string _path;
    std::map<std::string, int> _values;
    int _lockFd = -1;
    bool _canSave = true;
    Mirror _mirror;
};

}  // namespace engine
