#include "platform/foundation/LateLibrary.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UniqueFd.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <vector>

namespace platform {

void* LateSymbols::find(const char* name) {
    void* symbol = dlsym(m_handle, name);
    if (!symbol && m_missing.empty()) m_missing = name;
    return symbol;
}

void* openLateLibrary(const char* soname) {
    // Local: its symbols stay out of the way of everything loaded after it.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        logLateLibraryFailure(soname, why ? why : "it cannot be opened");
    }
    return handle;
}

namespace {

// The libraries a shared object names as needed (its DT_NEEDED entries), read from its file; empty
// when the file is not a 64-bit ELF file whose dynamic section can be read.
std::vector<std::string> neededBy(const std::string& path) {
    std::vector<std::string> needed;
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return needed;
    struct stat info {};
    void* map = MAP_FAILED;
    if (fstat(fd.get(), &info) == 0 && std::size_t(info.st_size) >= sizeof(Elf64_Ehdr))
        map = mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd.get(), 0);
    fd.reset();
    if (map == MAP_FAILED) return needed;
    const auto* bytes = static_cast<const unsigned char*>(map);
    const std::size_t size = std::size_t(info.st_size);
    auto within = [size](std::uint64_t offset, std::uint64_t length) {
        return offset <= size && length <= size - offset;
    };
    Elf64_Ehdr header;
    std::memcpy(&header, bytes, sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
        header.e_shentsize == sizeof(Elf64_Shdr) &&
        within(header.e_shoff, std::uint64_t(header.e_shnum) * sizeof(Elf64_Shdr))) {
        auto section = [&](std::size_t i) {
            Elf64_Shdr shdr;
            std::memcpy(&shdr, bytes + header.e_shoff + i * sizeof(Elf64_Shdr), sizeof shdr);
            return shdr;
        };
        for (std::size_t i = 0; i < header.e_shnum; ++i) {
            const Elf64_Shdr dynamic = section(i);
            if (dynamic.sh_type != SHT_DYNAMIC || dynamic.sh_link >= header.e_shnum ||
                !within(dynamic.sh_offset, dynamic.sh_size))
                continue;
            const Elf64_Shdr strings = section(dynamic.sh_link);
            if (!within(strings.sh_offset, strings.sh_size)) continue;
            for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
                Elf64_Dyn entry;
                std::memcpy(&entry, bytes + dynamic.sh_offset + at, sizeof entry);
                if (entry.d_tag == DT_NULL) break;
                if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.sh_size) continue;
                const char* name =
                    reinterpret_cast<const char*>(bytes + strings.sh_offset + entry.d_un.d_val);
                needed.emplace_back(name, strnlen(name, strings.sh_size - entry.d_un.d_val));
            }
        }
    }
    munmap(map, size);
    return needed;
}

// The folders the loader looks in for a library this program opens by name.
std::vector<std::string> searchFolders() {
    std::vector<std::string> folders;
    void* self = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo sizes;
    if (self && dlinfo(self, RTLD_DI_SERINFOSIZE, &sizes) == 0) {
        std::vector<char> buffer(sizes.dls_size);
        auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
        std::memcpy(info, &sizes, sizeof sizes);
        if (dlinfo(self, RTLD_DI_SERINFO, info) == 0)
            for (unsigned i = 0; i < info->dls_cnt; ++i)
                folders.emplace_back(info->dls_serpath[i].dls_name);
    }
    if (self) dlclose(self);
    return folders;
}

} // namespace

void openDependenciesInSteps(const char* soname) {
    const std::vector<std::string> folders = searchFolders();
    auto find = [&](const std::string& name) -> std::string {
        if (name.find('/') != std::string::npos) return name;
        for (const auto& folder : folders) {
            std::string path = folder + "/" + name;
            if (access(path.c_str(), R_OK) == 0) return path;
        }
        return "";
    };
    std::set<std::string> seen;
    // Depth first: a library is opened once everything it needs is.
    auto visit = [&](auto&& self, const std::string& name, bool open) -> void {
        if (!seen.insert(name).second) return;
        const std::string path = find(name);
        if (path.empty()) return;
        for (const auto& dependency : neededBy(path))
            self(self, dependency, true);
        if (open) dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); // kept open, as the library keeps it
    };
    visit(visit, soname, false);
}

void logLateLibraryFailure(const char* soname, const std::string& why) {
    debugLog(std::string("the library ") + soname + " cannot be used: " + why);
}

} // namespace platform

#if defined(__SANITIZE_ADDRESS__)
#define VUVAR_LATE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VUVAR_LATE_ASAN 1
#endif
#endif
#ifdef VUVAR_LATE_ASAN
// AddressSanitizer's runtime guesses where each thread-local block of a library opened after start
// lies from a header that this C library no longer writes before it: the guess can name gigabytes
// that are not mapped, and LeakSanitizer's scan at exit then crashes on them (the web engine's
// libraries, opened late, have such blocks). Left alone, the blocks are still scanned: the C
// library takes them from the heap when a thread first uses them, and LeakSanitizer counts what
// the loader allocates as reachable and looks into it.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
