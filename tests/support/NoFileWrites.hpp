// Makes every write to a regular file fail (EFBIG) while it lives, as a full disk or a failing
// device would. Tests run as root, for whom chmod 0444 or a read-only folder does not stop
// writes; the file-size limit applies to root too.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace steppe_test {

class NoFileWrites {
public:
    NoFileWrites() {
        ::getrlimit(RLIMIT_FSIZE, &saved_limit_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &saved_action_);
        const rlimit none{0, saved_limit_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoFileWrites() {
        ::setrlimit(RLIMIT_FSIZE, &saved_limit_);
        ::sigaction(SIGXFSZ, &saved_action_, nullptr);
    }
    NoFileWrites(const NoFileWrites&) = delete;
    NoFileWrites& operator=(const NoFileWrites&) = delete;

private:
    rlimit saved_limit_{};
    struct sigaction saved_action_ {};
};

}  // namespace steppe_test
