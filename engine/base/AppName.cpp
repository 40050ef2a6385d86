/*
 * Keeps the names in a function-local static, built with its defaults on first use.
 */
#include "engine/base/AppName.h"

#include <utility>

namespace engine {
namespace {

AppName& names() {
    static AppName current;
    return current;
}

}  // namespace

void setAppName(AppName name) {
    names() = std::move(name);
}

const AppName& appName() {
    return names();
}

}  // namespace engine
