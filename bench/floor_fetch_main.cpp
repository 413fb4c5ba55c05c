// pelloran-floor-fetch URL COOKIE-FILE: the least any program on Qt Core and libcurl does to
// fetch a page, built the way pelloran-cli is: libcurl and its libraries loaded on a thread of
// their own while the QCoreApplication is made, then one GET with the cookies of the file, the
// body thrown away. No settings, no parsing, no output. scripts/bench-figures runs it beside
// `browse --json` to show how much of that figure is the two libraries' own start.

#include <curl/curl.h>
#include <dlfcn.h>
#include <QCoreApplication>
#include <cstdio>
#include <thread>

namespace {

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

template <typename Function>
Function curlFunction(void* library, const char* name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pelloran-floor-fetch URL COOKIE-FILE\n");
        return 2;
    }
    void* library = nullptr;
    std::thread load([&library] {
        library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (library) {
            curlFunction<decltype(&curl_global_init)>(library,
                                                      "curl_global_init")(CURL_GLOBAL_DEFAULT);
        }
    });
    QCoreApplication app(argc, argv);
    load.join();
    if (!library) {
        std::fprintf(stderr, "pelloran-floor-fetch: %s\n", dlerror());
        return 1;
    }
    const auto init = curlFunction<decltype(&curl_easy_init)>(library, "curl_easy_init");
    const auto setopt = curlFunction<decltype(&curl_easy_setopt)>(library, "curl_easy_setopt");
    const auto perform = curlFunction<decltype(&curl_easy_perform)>(library, "curl_easy_perform");
    const auto cleanup = curlFunction<decltype(&curl_easy_cleanup)>(library, "curl_easy_cleanup");
    CURL* easy = init();
    setopt(easy, CURLOPT_URL, argv[1]);
    setopt(easy, CURLOPT_COOKIEFILE, argv[2]);
    setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    const CURLcode result = perform(easy);
    cleanup(easy);
    return result == CURLE_OK ? 0 : 1;
}
