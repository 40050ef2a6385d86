/*
 * Keeps integer settings by key in memory and stores them as a small text file that is replaced
 * whole on each save. open() takes a lock on a neighbouring file, then reads and parses the text;
 * getters and setters touch only memory until flush() writes it out. Damage found while reading
 * decides whether saving stays allowed: the original is copied, moved aside, or left alone with
 * saving switched off. _mutex guards the values, path and flags, while _flushMutex keeps open()
 * and flush() apart and is taken first wherever both are held. A flush before open() writes
 * nothing and fails.
 */
#include "engine/storage/Settings.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/base/AppName.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* FALLBACK_PATH = "./settings.txt";
// Appended to the full path, so the temporary file lies in the settings file's own folder and the
// rename never has to cross file systems.
constexpr const char* TMP_SUFFIX = ".tmp";  // then ".<pid>"
constexpr const char* UNREADABLE_SUFFIX = ".unreadable";
constexpr const char* LOCK_SUFFIX = ".lock";
constexpr const char* FILE_HEADER_END = " settings: one \"key = value\" per line\n";
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

bool isKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Parses "key = value [# comment]"; false for anything else.
bool parseLine(std::string_view line, std::string& key, int& value) {
    // One index walks the line once: blanks, key, blanks, '=', blanks, number, blanks, then the
    // end or '#'. "lives = 3 # x" gives "lives" and 3; "a b = 1" fails because 'b' stands where
    // '=' must be.
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && isBlank(line[i]))
        ++i;
    const std::size_t keyStart = i;
    while (i < n && isKeyChar(line[i]))
        ++i;
    if (i == keyStart) return false;
    const std::size_t keyEnd = i;
    while (i < n && isBlank(line[i]))
        ++i;
    if (i == n || line[i] != '=') return false;
    ++i;
    while (i < n && isBlank(line[i]))
        ++i;
    // from_chars accepts a minus but no plus, so the plus is stepped over here. The digit check
    // keeps "+-3" from being read as -3.
    if (i < n && line[i] == '+') {
        ++i;
        if (i == n || line[i] < '0' || line[i] > '9') return false;
    }
    int32_t parsed = 0;
    const auto [end, ec] = std::from_chars(line.data() + i, line.data() + n, parsed);
    if (ec != std::errc()) return false;  // no digits, or out of the 32-bit range
    i = static_cast<std::size_t>(end - line.data());
    while (i < n && isBlank(line[i]))
        ++i;
    // Anything after the number but blanks or a comment spoils the line: "12abc" is refused, not
    // read as 12.
    if (i < n && line[i] != '#') return false;
    // The outputs are written only after every check has passed, so a refused line leaves key and
    // value as they were.
    key.assign(line.data() + keyStart, keyEnd - keyStart);
    value = parsed;
    return true;
}

// write() may take only part of the data, so this goes on from where it stopped, and starts again
// after a signal. On false, errno still holds the cause for flush() to report.
bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; some file systems refuse, which costs only durability.
void syncDirectoryOf(const std::string& path) {
    std::string dir = fs::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (::fsync(fd) != 0) ENGINE_LOG_DEBUG("settings: cannot sync folder %s", dir.c_str());
    ::close(fd);
}

// Temporary files a crashed flush left beside path (only the lock holder calls this, so no
// other game is writing one).
void removeStaleTemporaries(const std::string& path) {
    const fs::path file(path);
    const std::string prefix = file.filename().string() + TMP_SUFFIX;
    fs::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    // Uses the error-code forms, so a folder that cannot be listed ends the loop instead of
    // throwing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // The prefix must be the whole name or be followed by a dot: "settings.txt.tmp" and
        // "settings.txt.tmp.123" go, "settings.txt.tmpx" stays.
        if (name.size() > prefix.size() && name[prefix.size()] != '.') continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
    }
}

}  // namespace

// Values not yet flushed are not written here; whoever changed them has to call flush() before.
Settings::~Settings() {
    releaseFileLock();
}

Settings& Settings::shared() {
    static Settings instance;
    return instance;
}

// Tests the same characters parseLine() takes as a key, so a key accepted here can be read back
// from the file.
bool Settings::isValidKey(const std::string& key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), isKeyChar);
}

// Adds to _values without clearing it and returns how many lines were neither blank, comment nor a
// valid pair. It takes no lock itself: open() already holds _mutex when load() calls it.
std::size_t Settings::parse(const std::string& text) {
    std::string_view rest(text);
    // Some editors put this mark at the start of a file; left in, it would make a first line
    // holding a key count as bad.
    if (rest.substr(0, UTF8_BOM.size()) == UTF8_BOM) rest.remove_prefix(UTF8_BOM.size());
    std::size_t badLines = 0;
    std::string key;
    while (!rest.empty()) {
        const std::size_t eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
        // Accepts Windows line ends: "a = 1\r\n" is split at the newline and the leftover '\r'
        // dropped.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        int value = 0;
        if (parseLine(line, key, value)) {
            _values[key] = value;  // a repeated key: the last one wins
        } else {
            ++badLines;
        }
    }
    return badLines;
}

// Waits for a running flush, so the path and the lock do not change under it. True does not
// promise that saving works: when another process holds the lock, the values are still loaded but
// _canSave is false.
bool Settings::open(const std::string& path) {
    std::lock_guard<std::mutex> flushLock(_flushMutex);
    std::lock_guard<std::mutex> lock(_mutex);
    _path = path;
    _values.clear();
    // Comes before the new lock is taken: flock treats a second open of the same lock file as a
    // rival even within one process, so reopening the same path would otherwise block itself.
    releaseFileLock();

    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // A folder or a device is nothing a flush may replace.
        _canSave = false;
        ENGINE_LOG_ERROR(
            "settings %s: not a regular file; it is left as it is and this game's "
            "progress is not saved",
            path.c_str());
        return false;
    }
    _canSave = takeFileLock(path);
    if (_canSave) removeStaleTemporaries(path);
    if (!fs::exists(status)) return true;  // first start: nothing saved yet
    return load();
}

bool Settings::load() {
    const std::string& path = _path;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        moveAside(std::strerror(errno));
        return false;
    }
    std::string text;
    bool readError = false;
    int error = 0;
    bool tooLong = false;
    try {
        char buffer[64 * 1024];
        for (;;) {
            const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
            // The text never grows past MAX_FILE_BYTES. With 10 bytes of room and 25 read, 10 are
            // kept and the file counts as too long; a file of exactly the limit passes, as the
            // next read returns 0.
            const std::size_t room = MAX_FILE_BYTES - text.size();
            text.append(buffer, std::min(n, room));
            if (n > room) {
                tooLong = true;
                break;
            }
            // A short read means either the end or an error, and ferror() tells which. errno is
            // saved at once because fclose() may change it.
            if (n < sizeof buffer) {
                readError = std::ferror(file) != 0;
                error = errno;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory is handled like a failed read, so a partly read file is not taken
        // for the whole.
        readError = true;
        error = ENOMEM;
    }
    std::fclose(file);
    if (readError) {
        moveAside(std::strerror(error));
        return false;
    }
    if (tooLong) {
        // The cut may fall inside a line: drop that partial line, it would not be trusted.
        const std::size_t lastNewline = text.rfind('\n');
        // "a=1\nb=2\nc=" has its last newline at 7 and is cut to 8 characters, keeping two whole
        // lines. With no newline nothing is kept.
        text.resize(lastNewline == std::string::npos ? 0 : lastNewline + 1);
    }
    std::size_t badLines = parse(text);
    // The dropped tail counts as a bad line, so the backup is made even if all the kept lines
    // parse.
    if (tooLong) ++badLines;
    // The next flush writes only the keys that parsed, so the original is copied first. A backup
    // from an earlier start is overwritten.
    if (badLines > 0) {
        const std::string backup = path + CORRUPT_SUFFIX;
        std::error_code ec;
        fs::copy_file(path, backup, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            // Without the copy the original is the only record of the lines that failed.
            _canSave = false;
            ENGINE_LOG_ERROR(
                "settings %s: %zu bad line(s) ignored%s, %zu key(s) kept; could not "
                "back the file up as %s (%s), so it is left as it is and this "
                "game's progress is not saved",
                path.c_str(), badLines, tooLong ? " (file too long)" : "", _values.size(),
                backup.c_str(), ec.message().c_str());
        } else {
            ENGINE_LOG_WARN(
                "settings %s: %zu bad line(s) ignored%s, %zu key(s) kept; original "
                "backed up as %s",
                path.c_str(), badLines, tooLong ? " (file too long)" : "", _values.size(),
                backup.c_str());
        }
    }
    return true;
}

// Clears the values and tries to rename the unreadable file. Success leaves _canSave true, so a
// flush can create a fresh file; otherwise saving is turned off so that no flush replaces the
// original.
bool Settings::moveAside(const char* reason) {
    _values.clear();
    const std::string aside = _path + UNREADABLE_SUFFIX;
    std::error_code ec;
    // rename() would silently replace an earlier file of that name. symlink_status makes even a
    // dangling link count as taken.
    const bool free = !fs::exists(fs::symlink_status(aside, ec));
    if (_canSave && free && std::rename(_path.c_str(), aside.c_str()) == 0) {
        ENGINE_LOG_ERROR("settings %s: cannot read (%s); moved aside as %s, starting from defaults",
                         _path.c_str(), reason, aside.c_str());
        return true;
    }
    _canSave = false;
    ENGINE_LOG_ERROR(
        "settings %s: cannot read (%s); it is left as it is and this game's progress "
        "is not saved",
        _path.c_str(), reason);
    return false;
}

// Returns whether saving is allowed, not whether the lock is held: only a lock held elsewhere
// gives false. The lock sits on its own file because flush() renames a new file over the settings,
// and a lock on the old one would not cover its successor.
bool Settings::takeFileLock(const std::string& path) {
    const std::string lockPath = path + LOCK_SUFFIX;
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A folder this game cannot write to: the flushes fail and say so themselves.
        ENGINE_LOG_DEBUG("settings %s: no lock file (%s)", path.c_str(), std::strerror(errno));
        return true;
    }
    // LOCK_NB makes a second game fail at once instead of hanging at start until the first one
    // ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        _lockFd = fd;
        return true;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
        ENGINE_LOG_ERROR(
            "settings %s: another game is using this file; this one plays on without "
            "saving its progress",
            path.c_str());
        return false;
    }
    ENGINE_LOG_WARN(
        "settings %s: cannot lock %s (%s); a second game on this file would go "
        "unnoticed",
        path.c_str(), lockPath.c_str(), std::strerror(error));
    return true;
}

// Closing the descriptor drops the lock, and -1 makes a repeated call harmless. The lock file
// itself stays on disk.
void Settings::releaseFileLock() {
    if (_lockFd >= 0) ::close(_lockFd);
    _lockFd = -1;
}

bool Settings::canSave() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _canSave && !_path.empty();
}

int Settings::getInteger(const std::string& key, int defaultValue) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

void Settings::setInteger(const std::string& key, int value) {
    // A key the file cannot hold would turn into a bad line at the next start.
    if (!isValidKey(key)) {
        ENGINE_LOG_ERROR("settings: refusing invalid key \"%s\"", key.c_str());
        return;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _values[key] = value;
}

// The sum is made in 64 bits, so 2147483647 + 1 is clamped rather than overflowing; 95 + 10 with a
// maximum of 100 gives 100. A missing key starts from defaultValue. An invalid key still gets the
// computed result back, but nothing is stored.
int Settings::addInteger(const std::string& key, int delta, int defaultValue, int minValue,
                         int maxValue) {
    // std::clamp is undefined when its lower bound exceeds the upper one.
    if (minValue > maxValue) std::swap(minValue, maxValue);
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = _values.find(key);
    const int64_t current = it == _values.end() ? defaultValue : it->second;
    const int result = static_cast<int>(std::clamp<int64_t>(current + delta, minValue, maxValue));
    if (!isValidKey(key)) {
        ENGINE_LOG_ERROR("settings: refusing invalid key \"%s\"", key.c_str());
        return result;
    }
    _values[key] = result;
    return result;
}

// update runs while _mutex is held, which makes the read and write one step, but it must not call
// back into methods that lock _mutex or it would deadlock. An invalid key returns the value from
// before the update.
int Settings::updateInteger(const std::string& key, int defaultValue,
                            const std::function<int(int)>& update) {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = _values.find(key);
    const int current = it == _values.end() ? defaultValue : it->second;
    const int result = update(current);
    if (!isValidKey(key)) {
        ENGINE_LOG_ERROR("settings: refusing invalid key \"%s\"", key.c_str());
        return current;
    }
    _values[key] = result;
    return result;
}

bool Settings::hasKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _values.count(key) != 0;
}

void Settings::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _values.clear();
}

// Copies path, flags and values under _mutex, then does the slow disk work without it, so getters
// and setters do not wait for the disk. _flushMutex stays held to the end, so flushes run one at a
// time.
bool Settings::flush() {
    std::lock_guard<std::mutex> flushLock(_flushMutex);
    std::string path;
    bool canSave = false;
    std::string text = "# " + appName().title + FILE_HEADER_END;
    Mirror mirror;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        path = _path;
        canSave = _canSave;
        mirror = _mirror;
        for (const auto& [key, value] : _values) {
            text += key;
            text += " = ";
            text += std::to_string(value);
            text += '\n';
        }
    }
    if (path.empty()) {
        ENGINE_LOG_ERROR("settings: flush before open, nothing written");
        return false;
    }
    if (!canSave) {
        ENGINE_LOG_DEBUG("settings %s: not saved (see the error at start)", path.c_str());
        return false;
    }
    // Unique per process: a game that could not take the lock never shares this name.
    const std::string tmp = path + TMP_SUFFIX + "." + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        ENGINE_LOG_ERROR("settings %s: cannot create %s (%s)", path.c_str(), tmp.c_str(),
                         std::strerror(errno));
        return false;
    }
    // Null while all steps have succeeded. Each failure saves errno straight away, since closing
    // and logging may change it.
    const char* failedStep = nullptr;
    int error = 0;
    // The data is synced before the rename; otherwise a crash could leave the settings name on a
    // file whose contents never reached the disk.
    if (!writeAll(fd, text)) {
        failedStep = "write";
        error = errno;
    } else if (::fsync(fd) != 0) {
        failedStep = "sync";
        error = errno;
    }
    if (::close(fd) != 0 && !failedStep) {
        failedStep = "close";
        error = errno;
    }
    // rename() swaps the file in one step, so a reader sees the old or the new text, never a
    // half-written one.
    if (!failedStep && std::rename(tmp.c_str(), path.c_str()) != 0) {
        failedStep = "rename";
        error = errno;
    }
    if (failedStep) {
        ENGINE_LOG_ERROR("settings %s: %s failed (%s), the old file is kept", path.c_str(),
                         failedStep, std::strerror(error));
        ::unlink(tmp.c_str());
        return false;
    }
    syncDirectoryOf(path);
    // Called without _mutex, so the mirror may read settings, but calling flush() or open() from
    // it would deadlock on _flushMutex. False here still means the settings file itself was
    // replaced.
    if (mirror && !mirror(text)) {
        ENGINE_LOG_ERROR("settings %s: written, but its copy could not be kept", path.c_str());
        return false;
    }
    return true;
}

void Settings::setMirror(Mirror mirror) {
    std::lock_guard<std::mutex> lock(_mutex);
    _mirror = std::move(mirror);
}

std::string Settings::defaultPath() {
    char* pref = SDL_GetPrefPath(nullptr, appName().folder.c_str());
    if (!pref) {
        ENGINE_LOG_WARN("settings: no user data folder (%s), using %s", SDL_GetError(),
                        FALLBACK_PATH);
        return FALLBACK_PATH;
    }
    // SDL returns the folder with a trailing separator, so the name is appended directly. The
    // string belongs to the caller and must go back through SDL_free.
    std::string path = std::string(pref) + FILE_NAME;
    SDL_free(pref);
    return path;
}

}  // namespace engine
