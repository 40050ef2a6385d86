/*
 * Bridges C++ and the page's JavaScript. Each EM_JS body runs in the browser and receives strings
 * as pointers into the program's memory, which it decodes before use; the functions in the page
 * namespace wrap these and turn their number results into C++ types.
 */
#include "platform/web/Page.h"

#include <emscripten.h>

#include <cstdlib>

// The page's script defines Module.saucerPage (page/index.html); a page without it (a test
// harness) gets nothing shown.
// clang-format off
EM_JS(void, js_page_notice, (const char* text), {
    if (Module.saucerPage) Module.saucerPage.notice(UTF8ToString(text));
});
EM_JS(void, js_page_fail, (const char* text), {
    if (Module.saucerPage) Module.saucerPage.fail(UTF8ToString(text));
});
EM_JS(void, js_page_frame, (unsigned frames, const char* scene, double workMs), {
    if (Module.saucerPage) Module.saucerPage.frame(frames, UTF8ToString(scene), workMs);
});
EM_JS(int, js_page_fine_pointer, (), {
    return window.matchMedia && window.matchMedia("(pointer: fine)").matches ? 1 : 0;
});
// -1: storage refused; 0: nothing under the key; otherwise a malloc'd copy of the text.
EM_JS(char*, js_storage_load, (const char* key), {
    var text;
    try {
        // Inside the try because merely reaching localStorage can throw when the browser blocks
        // it.
        text = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
        return -1;
    }
    if (text === null) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    if (!copy) return -1;
    stringToUTF8(text, copy, size);
    return copy;
});
EM_JS(int, js_storage_save, (const char* key, const char* text), {
    try {
        // setItem throws when the quota is full, which becomes 0 here and false in save().
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace page {

void notice(const char* text) {
    js_page_notice(text);
}

void fail(const char* text) {
    js_page_fail(text);
}

void frame(unsigned frames, const char* scene, double workMs) {
    js_page_frame(frames, scene, workMs);
}

bool hasFinePointer() {
    return js_page_fine_pointer() == 1;
}

// Keeps three outcomes apart: refused leaves available false, a missing key gives available
// without text, and a stored empty string gives available with an empty text, since its copy is
// one terminator byte and not null.
StoredText load(const char* key) {
    char* copy = js_storage_load(key);
    StoredText out;
    // The script's -1 arrives as a pointer value, so it must be ruled out before the copy is read
    // or freed.
    if (copy == reinterpret_cast<char*>(-1)) return out;
    out.available = true;
    if (copy) {
        out.text = std::string(copy);
        // The script allocated the copy with _malloc and hands over ownership, so it is freed here
        // once the string has its own.
        std::free(copy);
    }
    return out;
}

bool save(const char* key, const std::string& text) {
    return js_storage_save(key, text.c_str()) == 1;
}

}  // namespace page
