// Opens a web address with the desktop's handler.
#pragma once

#include <QString>

// What an attempt to open came to, in the shell's terms: a code above 32 is
// success, 0 is out of memory or resources, any other code is a failure;
// error is set when the attempt itself broke down.
struct OpenResult {
    int code = 0;
    bool error = false;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual OpenResult open(const QString &url) = 0;
};

// The desktop's handler (xdg-open), started without a shell.
class DesktopOpener final : public UrlOpener {
public:
    OpenResult open(const QString &url) override;
};
