/*
 * Confines the running process with an empty current folder, resource limits and a seccomp filter
 * that hands opens to a checking thread in the same process. EnterSandbox takes these steps in
 * order; the folder must come before the filter, which denies making and removing folders. For a
 * filtered open the kernel holds the caller while CheckOpens copies the path and CheckedOpen opens
 * the file itself or refuses; the answer becomes the result of the caller's own call. Refusals
 * gather in one list under a mutex, which SandboxRefusals copies out.
 */
#include "Sandbox.h"

#include "AddressSanitizer.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/magic.h>
#include <linux/seccomp.h>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>

namespace
{

struct CRefusals
{
    std::mutex m_mutex;
    std::vector<std::string> m_texts;
};

// Never destroyed: the checking thread may answer an open while the process exits.
CRefusals& Refusals()
{
    static auto* pRefusals = new CRefusals;
    return *pRefusals;
}

void Refuse(std::string strText)
{
    CRefusals& refusals = Refusals();
    const std::lock_guard lock(refusals.m_mutex);
    // Only the first 16 texts are kept, so that a refused open tried over and over cannot grow the
    // list without end.
    if (refusals.m_texts.size() < 16)
        refusals.m_texts.push_back(std::move(strText));
}

std::string SizeText(std::uint64_t nBytes)
{
    return std::to_string(nBytes / (1024 * 1024)) + " MiB";
}

// An empty folder of the process's own, gone as soon as it is its current folder:
// nothing can be made in it, and no relative path finds anything.
void MoveToEmptyFolder()
{
    const char* szTmp = std::getenv("TMPDIR");
    // A relative TMPDIR is passed over for /tmp. mkdtemp writes the name it made into the
    // template, which chdir and rmdir then use.
    std::string strTemplate =
        std::string(szTmp && szTmp[0] == '/' ? szTmp : "/tmp") + "/halvern-sandbox-XXXXXX";
    if (mkdtemp(strTemplate.data()) != nullptr && chdir(strTemplate.c_str()) == 0)
    {
        rmdir(strTemplate.c_str());
        return;
    }
    // No temporary folder: a folder with no entries for anyone.
    if (chdir("/proc/self/fdinfo/..") != 0 && chdir("/") != 0)
        return;
}

void SetLimit(int nResource, rlim_t nLimit)
{
    rlimit limit;
    // An unprivileged process cannot raise its hard limit, so a lower one wins: with a hard limit
    // of 60, asking for 100 sets 60. Soft and hard limit end up equal, which leaves no room to
    // raise the soft one later.
    if (getrlimit(nResource, &limit) == 0 && limit.rlim_max != RLIM_INFINITY &&
        limit.rlim_max < nLimit)
        nLimit = limit.rlim_max;
    limit.rlim_cur = nLimit;
    limit.rlim_max = nLimit;
    setrlimit(nResource, &limit);
}

#if defined(SECCOMP_IOCTL_NOTIF_RECV) && (defined(__x86_64__) || defined(__aarch64__))

#if defined(__x86_64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#else
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#endif

// The calls that change files, run programs or talk to the network, where this
// architecture has them.
constexpr long kDenied[] = {
#ifdef __NR_creat
    __NR_creat,
#endif
#ifdef __NR_unlink
    __NR_unlink,
#endif
#ifdef __NR_rename
    __NR_rename,
#endif
#ifdef __NR_mkdir
    __NR_mkdir,
#endif
#ifdef __NR_rmdir
    __NR_rmdir,
#endif
#ifdef __NR_link
    __NR_link,
#endif
#ifdef __NR_symlink
    __NR_symlink,
#endif
#ifdef __NR_mknod
    __NR_mknod,
#endif
#ifdef __NR_chmod
    __NR_chmod,
#endif
#ifdef __NR_chown
    __NR_chown,
#endif
#ifdef __NR_lchown
    __NR_lchown,
#endif
#ifdef __NR_utime
    __NR_utime,
#endif
#ifdef __NR_utimes
    __NR_utimes,
#endif
#ifdef __NR_futimesat
    __NR_futimesat,
#endif
    __NR_unlinkat,
    __NR_renameat,
    __NR_renameat2,
    __NR_mkdirat,
    __NR_linkat,
    __NR_symlinkat,
    __NR_mknodat,
    __NR_truncate,
    __NR_ftruncate,
    __NR_fchmod,
    __NR_fchmodat,
    __NR_fchown,
    __NR_fchownat,
    __NR_utimensat,
    __NR_setxattr,
    __NR_lsetxattr,
    __NR_fsetxattr,
    __NR_removexattr,
    __NR_lremovexattr,
    __NR_fremovexattr,
    __NR_execve,
    __NR_execveat,
    __NR_socket,
    __NR_socketpair,
    __NR_io_uring_setup,
    __NR_open_by_handle_at,
    __NR_name_to_handle_at,
    __NR_ptrace,
    __NR_process_vm_writev,
};

int Seccomp(unsigned nOperation, unsigned nFlags, void* pArgs)
{
    return static_cast<int>(syscall(__NR_seccomp, nOperation, nFlags, pArgs));
}

// The filter: opens go to the checking thread, the calls of kDenied fail, openat2
// is said not to exist (so that callers use openat), the rest is allowed.
std::vector<sock_filter> Filter()
{
    std::vector<sock_filter> program;
    const auto add = [&](sock_filter instruction) { program.push_back(instruction); };
    // The last two numbers of a jump say how many instructions to skip when its test holds and
    // when it fails. The architecture is tested first, because the same call number means
    // different calls on different ones; a match skips the kill.
    add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
    add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    // The call number stays loaded for the tests below. Each is a pair of test and verdict, and
    // "0, 1" skips the verdict when the test fails.
    add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
#if defined(__x86_64__)
    // The x32 calls, which this filter does not know.
    add(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000, 0, 1));
    add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS));
#endif
#ifdef __NR_open
    add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_open, 0, 1));
    add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
#endif
    add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 1));
    add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
    add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat2, 0, 1));
    add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS));
    for (long nCall : kDenied)
    {
        add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(nCall), 0, 1));
        add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM));
    }
    add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    return program;
}

// The path an open names, read from this process's own memory without trusting the
// pointer.
bool ReadPath(std::uint64_t nAddress, std::string& strPath)
{
    char buffer[PATH_MAX];
    iovec local{buffer, sizeof buffer};
    iovec remote{reinterpret_cast<void*>(nAddress), sizeof buffer};
    // A read that meets an unmapped page stops there: the name must end before.
    const ssize_t nRead = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    if (nRead <= 0)
        return false;
    const void* pEnd = std::memchr(buffer, '\0', static_cast<std::size_t>(nRead));
    if (!pEnd)
        return false;
    // From here on the copy is used, so the look at the file and its opening get the same name
    // even if the caller's memory changes meanwhile.
    strPath.assign(buffer, static_cast<std::size_t>(static_cast<const char*>(pEnd) - buffer));
    return true;
}

bool OnProcOrSys(int fd)
{
    struct statfs fs;
    return fstatfs(fd, &fs) == 0 && (fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC);
}

// Opens what a checked open asks for: the descriptor, or -errno.
long CheckedOpen(int nDirectory, const std::string& strPath, int nFlags,
                 const CSandboxLimits& limits)
{
    // O_TMPFILE includes the O_DIRECTORY bit, so the whole mask is compared; a test for any common
    // bit would also refuse plain opens of folders.
    if ((nFlags & O_ACCMODE) != O_RDONLY || (nFlags & (O_CREAT | O_TRUNC | O_APPEND)) != 0 ||
        (nFlags & O_TMPFILE) == O_TMPFILE)
    {
        Refuse(strPath + " is not opened for writing");
        return -EACCES;
    }
    struct stat st;
    // Looks first, since opening a device or a pipe can itself have effects. A missing file gives
    // its errno without a refusal text, so searches through several folders do not fill the list.
    if (fstatat(nDirectory, strPath.c_str(), &st,
                (nFlags & O_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0) != 0)
        return -errno;
    if (S_ISLNK(st.st_mode))
        return -ELOOP;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    {
        Refuse(strPath + (S_ISFIFO(st.st_mode)   ? " is a named pipe"
                          : S_ISSOCK(st.st_mode) ? " is a socket"
                                                 : " is a device"));
        return -EACCES;
    }
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > limits.m_nMaxFileBytes)
    {
        Refuse(strPath + " is larger than " + SizeText(limits.m_nMaxFileBytes));
        return -EACCES;
    }
    // Opened without waiting, then checked to be what was looked at.
    const int fd = openat(nDirectory, strPath.c_str(), nFlags | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -errno;
    struct stat opened;
    // The name may lead elsewhere by now, so device and inode must match, and the size is tested
    // again as the file may have grown. Had a pipe taken the name's place, an open without
    // O_NONBLOCK could hold up the one thread that answers all opens.
    if (fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino ||
        (!S_ISREG(opened.st_mode) && !S_ISDIR(opened.st_mode)) ||
        (S_ISREG(opened.st_mode) &&
         static_cast<std::uint64_t>(opened.st_size) > limits.m_nMaxFileBytes))
    {
        close(fd);
        Refuse(strPath + " changed while it was opened");
        return -EACCES;
    }
    // Asked of the open descriptor, so the file system decides and not the spelling of the path: a
    // link into /proc is refused too.
    if (OnProcOrSys(fd))
    {
        close(fd);
        Refuse(strPath + " is a file of the system's state");
        return -EACCES;
    }
    // A caller that did not ask for O_NONBLOCK gets its descriptor without it.
    if ((nFlags & O_NONBLOCK) == 0)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The checking thread: answers each open of the process, returning the descriptor it
// opened itself (the process shares its descriptors) or an error.
void CheckOpens(int fdListener, CSandboxLimits limits, seccomp_notif_sizes sizes)
{
    // The running kernel's structures may be larger than those of the headers, so each buffer
    // takes the larger size.
    std::vector<unsigned char> request(
        std::max<std::size_t>(sizes.seccomp_notif, sizeof(seccomp_notif)));
    std::vector<unsigned char> response(
        std::max<std::size_t>(sizes.seccomp_notif_resp, sizeof(seccomp_notif_resp)));
    for (;;)
    {
        // The kernel refuses to receive into a buffer that is not zeroed.
        std::fill(request.begin(), request.end(), 0);
        auto* pRequest = reinterpret_cast<seccomp_notif*>(request.data());
        if (ioctl(fdListener, SECCOMP_IOCTL_NOTIF_RECV, pRequest) != 0)
        {
            // ENOENT means that the caller was gone or interrupted before its request was fetched;
            // the next one is waited for.
            if (errno == EINTR || errno == ENOENT)
                continue;
            return;
        }
        const seccomp_data& call = pRequest->data;
        // open has path and flags in arguments 0 and 1; openat has the folder before them. The
        // cast to int turns a register value of 0xFFFFFF9C back into -100, which is AT_FDCWD.
        int nDirectory = AT_FDCWD;
        std::uint64_t nPath = call.args[0];
        int nFlags = static_cast<int>(call.args[1]);
        if (call.nr == __NR_openat)
        {
            nDirectory = static_cast<int>(call.args[0]);
            nPath = call.args[1];
            nFlags = static_cast<int>(call.args[2]);
        }
        std::string strPath;
        const long nResult =
            ReadPath(nPath, strPath) ? CheckedOpen(nDirectory, strPath, nFlags, limits) : -EFAULT;
        std::fill(response.begin(), response.end(), 0);
        auto* pResponse = reinterpret_cast<seccomp_notif_resp*>(response.data());
        // The id ties the answer to the waiting caller. A failure goes into error as a negative
        // errno, such as -EACCES; otherwise val is what the call returns.
        pResponse->id = pRequest->id;
        if (nResult < 0)
            pResponse->error = static_cast<int>(nResult);
        else
            pResponse->val = nResult;
        if (ioctl(fdListener, SECCOMP_IOCTL_NOTIF_SEND, pResponse) != 0 && nResult >= 0)
            close(static_cast<int>(nResult)); // the caller is gone
    }
}

std::string CheckOpensOfThisProcess(const CSandboxLimits& limits)
{
    seccomp_notif_sizes sizes{};
    if (Seccomp(SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0)
        return std::string("no seccomp user notifications: ") + std::strerror(errno);
    // Without this an unprivileged process may not install a filter; it cannot be undone.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return std::string("no_new_privs: ") + std::strerror(errno);
    // The thread is started before the filter, which it is then free of; it gets the
    // filter's descriptor through a pipe.
    int handOver[2];
    if (pipe2(handOver, O_CLOEXEC) != 0)
        return std::string("a pipe: ") + std::strerror(errno);
    // limits and sizes are copied in, because the detached thread runs on after this function
    // returns.
    std::thread(
        [fdRead = handOver[0], limits, sizes]
        {
            int fdListener = -1;
            ssize_t nRead;
            do
                nRead = read(fdRead, &fdListener, sizeof fdListener);
            while (nRead < 0 && errno == EINTR);
            close(fdRead);
            if (nRead == sizeof fdListener && fdListener >= 0)
                CheckOpens(fdListener, limits, sizes);
        })
        .detach();
    std::vector<sock_filter> program = Filter();
    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    const int fdListener =
        Seccomp(SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter);
    // Kept before write and close can change errno. A failed filter still sends its -1, which ends
    // the thread. Nothing between the filter and the write may open a file: the open would wait
    // for a thread that is itself waiting for the descriptor.
    const int nError = errno;
    const ssize_t nWritten = write(handOver[1], &fdListener, sizeof fdListener);
    close(handOver[1]);
    if (fdListener < 0)
        return std::string("no seccomp filter: ") + std::strerror(nError);
    if (nWritten != sizeof fdListener)
        return "the checking thread did not start";
    return {};
}

#else

std::string CheckOpensOfThisProcess(const CSandboxLimits&)
{
    return "no seccomp user notifications on this system";
}

#endif

} // namespace

// Call it on the thread that does the confined work, before that thread starts others: the filter
// covers the calling thread and those it starts later. When the filter is missing, the text says
// why, and the limits stay in force.
std::string EnterSandbox(const CSandboxLimits& limits, bool& bChecked,
                         const std::function<void()>& fnBeforeChecks)
{
    MoveToEmptyFolder();
    // Holds for descriptors opened earlier too: a write to a regular file fails, while pipes are
    // not counted.
    SetLimit(RLIMIT_FSIZE, 0);
    SetLimit(RLIMIT_CORE, 0);
    SetLimit(RLIMIT_CPU, limits.m_nCpuSeconds);
#ifndef HALVERN_ASAN
    // AddressSanitizer reserves terabytes of address space for its shadow memory.
    SetLimit(RLIMIT_AS, limits.m_nAddressSpace);
#endif
    // The last chance to open what the checks would refuse, such as a device; the limits already
    // hold.
    if (fnBeforeChecks)
        fnBeforeChecks();
    const std::string strMissing = CheckOpensOfThisProcess(limits);
    bChecked = strMissing.empty();
    return strMissing;
}

std::vector<std::string> SandboxRefusals()
{
    CRefusals& refusals = Refusals();
    const std::lock_guard lock(refusals.m_mutex);
    // Copied under the lock, as the checking thread may be adding a text; the list is not emptied.
    return refusals.m_texts;
}
