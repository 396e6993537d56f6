// An engine library loaded the way a host loads it, by path, with its API
// record. The library stays loaded as long as the object lives.
#pragma once

#include <dlfcn.h>

#include <string>

#include "zarn.h"

namespace zarn_test {

class loaded_engine {
public:
    using export_function = const zarn_api* (*)();

    explicit loaded_engine(const char* path) : path_(path), handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
        if (handle_ == nullptr) {
            const char* error = dlerror();
            error_ = error != nullptr ? error : "dlopen failed";
            return;
        }
        entry_ = reinterpret_cast<export_function>(dlsym(handle_, "zarn_engine_v2"));
        if (entry_ == nullptr) {
            error_ = "no zarn_engine_v2 in " + path_;
            return;
        }
        api_ = entry_();
    }
    loaded_engine(const loaded_engine&) = delete;
    loaded_engine& operator=(const loaded_engine&) = delete;
    ~loaded_engine() {
        if (handle_ != nullptr) dlclose(handle_);
    }

    // Null when the library could not be loaded; `error` says why.
    const zarn_api* api() const { return api_; }
    // The library's export itself (null as `api` is), to call again.
    export_function entry() const { return entry_; }
    const std::string& error() const { return error_; }

private:
    std::string path_;
    void* handle_;
    export_function entry_ = nullptr;
    const zarn_api* api_ = nullptr;
    std::string error_;
};

}  // namespace zarn_test
