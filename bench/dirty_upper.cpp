// Preloaded into the conversion child (LD_PRELOAD), this leaves the upper halves of the vector
// registers dirty, as code elsewhere in a process (the window toolkit, a library's AVX routine)
// may leave them: its constructor executes vpcmpeqd on the ymm registers before main runs. Built
// with ZAMENA_DIRTY_AGAIN it also dirties them again after every read and write call, so once
// per 64 KiB block of the file layer; a fix that cleans the state once per run does not hold up
// against that, and it counts the calls that found the state still dirty from the call before:
// a conversion that cleans it per line meets almost every call clean, one that does not meets
// every call dirty, whether or not this processor charges for the switches. At exit it says on
// standard error how often it dirtied them, how many calls found them dirty, and whether they
// are still dirty, so that a preload that was never reached, or whose state something cleaned,
// shows as such. Needs a processor with AVX2.

#include <cpuid.h>
#include <cstdio>
#include <dlfcn.h>
#include <sys/types.h>

namespace {

unsigned long dirtied = 0;
#ifdef ZAMENA_DIRTY_AGAIN
unsigned long calls = 0;
unsigned long foundDirty = 0;
#endif

// vpcmpeqd of a register with itself sets all its bits. Some processors keep one dirty flag for
// all registers, others track each register: a VEX instruction that writes xmm0 alone may clean
// a state that only ymm0 had dirtied. So every one of the sixteen gets its upper half set; all
// of them are caller-saved, so the callers of the interposed calls lose nothing.
#define ZAMENA_DIRTY(n) "vpcmpeqd %%ymm" #n ", %%ymm" #n ", %%ymm" #n "\n\t"
void DirtyUpperHalves()
{
    asm volatile(ZAMENA_DIRTY(0) ZAMENA_DIRTY(1) ZAMENA_DIRTY(2) ZAMENA_DIRTY(3) ZAMENA_DIRTY(4) ZAMENA_DIRTY(5)
                     ZAMENA_DIRTY(6) ZAMENA_DIRTY(7) ZAMENA_DIRTY(8) ZAMENA_DIRTY(9) ZAMENA_DIRTY(10) ZAMENA_DIRTY(11)
                         ZAMENA_DIRTY(12) ZAMENA_DIRTY(13) ZAMENA_DIRTY(14) ZAMENA_DIRTY(15)::
                             : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10",
                               "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
    ++dirtied;
}

__attribute__((constructor)) void DirtyAtStart() { DirtyUpperHalves(); }

// "yes" or "no" from the processor's record of which register states are in use (XGETBV with
// ECX 1), "unknown" where it keeps none.
// The processor is asked once: CPUID traps to the hypervisor in a virtual machine, and a check
// at every read and write call would weigh on the very times it sits beside.
const char* UpperHalvesInUse()
{
    static const bool known = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        return __get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) != 0 && (eax & 4) != 0;
    }();
    if (!known)
        return "unknown";
    unsigned low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & 4) != 0 ? "yes" : "no";
}

__attribute__((destructor)) void TellHowOften()
{
    const char* const inUse = UpperHalvesInUse();
#ifdef ZAMENA_DIRTY_AGAIN
    std::fprintf(stderr,
                 "upper halves dirtied %lu times, found dirty at %lu of %lu read/write calls, "
                 "still dirty at exit: %s\n",
                 dirtied, foundDirty, calls, inUse);
#else
    std::fprintf(stderr, "upper halves dirtied %lu times, still dirty at exit: %s\n", dirtied, inUse);
#endif
}

#ifdef ZAMENA_DIRTY_AGAIN
template <class Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
#endif

}  // namespace

#ifdef ZAMENA_DIRTY_AGAIN
// The dirtying follows the call, so that the state is dirty when the caller goes on.
#define ZAMENA_DIRTY_AFTER(name, result, parameters, arguments)                                                        \
    extern "C" result name parameters                                                                                  \
    {                                                                                                                  \
        static const auto next = Next<result(*) parameters>(#name);                                                    \
        ++calls;                                                                                                       \
        foundDirty += UpperHalvesInUse()[0] == 'y' ? 1 : 0;                                                            \
        const result value = next arguments;                                                                           \
        DirtyUpperHalves();                                                                                            \
        return value;                                                                                                  \
    }

ZAMENA_DIRTY_AFTER(read, ssize_t, (int fd, void* buffer, size_t size), (fd, buffer, size))
ZAMENA_DIRTY_AFTER(write, ssize_t, (int fd, const void* buffer, size_t size), (fd, buffer, size))
ZAMENA_DIRTY_AFTER(pread64, ssize_t, (int fd, void* buffer, size_t size, off_t at), (fd, buffer, size, at))
ZAMENA_DIRTY_AFTER(pwrite64, ssize_t, (int fd, const void* buffer, size_t size, off_t at), (fd, buffer, size, at))
ZAMENA_DIRTY_AFTER(pread, ssize_t, (int fd, void* buffer, size_t size, off_t at), (fd, buffer, size, at))
ZAMENA_DIRTY_AFTER(pwrite, ssize_t, (int fd, const void* buffer, size_t size, off_t at), (fd, buffer, size, at))
#endif
