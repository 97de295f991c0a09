#pragma once
// A file size limit (RLIMIT_FSIZE) for the length of a scope: writes past it are cut short
// and then refused with EFBIG, as a disk that fills up cuts them short and then refuses them
// with ENOSPC. Needs no privileges; the signal the kernel would send is ignored meanwhile.

#include <csignal>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        mOk = ::getrlimit(RLIMIT_FSIZE, &mOld) == 0;
        mOldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = mOld;
        lowered.rlim_cur = bytes;
        mOk = mOk && ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return mOk; }

private:
    rlimit mOld{};
    void (*mOldSignal)(int) = nullptr;
    bool mOk = false;
};
