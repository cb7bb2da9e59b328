// Builds an API object through the package (installed, or the source tree added) and reads its error
// state: nothing connects at construction, so a fresh object reports no error.

#include <cstdio>

#include "config/KXMMConfig.h"

int main() {
    KXMMconfig config(KXMMPlatform::Client);
    int code = -1;
    config.GetErrorCode(code);
    int textCode = -1;
    char text[64] = "unchanged";
    config.GetLastError(textCode, text, sizeof(text));
    if (code != 0 || textCode != 0 || text[0] != '\0') {
        std::fprintf(stderr, "a fresh KXMMconfig reports error %d/%d \"%s\"\n", code, textCode, text);
        return 1;
    }
    std::printf("kxmm package: KXMMconfig built, no error\n");
    return 0;
}
