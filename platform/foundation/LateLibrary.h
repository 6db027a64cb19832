#pragma once
// A shared library opened when one of its functions is first needed instead of by the loader at
// start. Every library linked into the app costs every launch its mapping and relocating (and
// that of the libraries it pulls in), also in runs that never use it: the code reader, the QR
// drawer and the EXIF reader serve screens far from the first one, the desktop window is not
// needed by a headless run.
//
// A user lists the functions it calls; VUVAR_LATE_LIBRARY makes their table and the function that
// loads it once:
//
//     #define ZBAR_FUNCTIONS(X) X(zbar_image_create) X(zbar_image_destroy)
//     VUVAR_LATE_LIBRARY(Zbar, zbarLibrary, "libzbar.so.0", ZBAR_FUNCTIONS, VUVAR_LATE_MEMBER)
//     ... if (const Zbar* zbar = zbarLibrary()) zbar->zbar_image_create();
//
// A process that has the library loaded already (a test that links it) finds the functions there.
#include <optional>
#include <string>

namespace platform {

// Finds the functions of one library; remembers the first one missing.
class LateSymbols {
  public:
    explicit LateSymbols(void* handle) : m_handle(handle) {}
    template <class Function> void operator()(const char* name, Function& slot) {
        slot = reinterpret_cast<Function>(find(name));
    }
    const std::string& missing() const { return m_missing; }

  private:
    void* find(const char* name);
    void* m_handle;
    std::string m_missing;
};

// Opens a library by its name and keeps it open for the rest of the run; nullptr when it cannot be
// opened, with the reason in the debug log.
void* openLateLibrary(const char* soname);

// Opens the libraries `soname` needs ahead of it, one at a time, the deepest first, and keeps them
// open. While the loader maps and relocates what one call to it brings in, no thread of the process
// can start a thread (the loader holds a lock that starting one needs): a library that pulls in a
// hundred others in one call holds every thread that wants one for the whole of it, one at a time
// only for the largest of them. A dependency that cannot be found or read is left to the loader,
// which brings it in with the library itself. Any thread.
void openDependenciesInSteps(const char* soname);
void logLateLibraryFailure(const char* soname, const std::string& why);

// The library's table, its functions filled in by `fill(table, find)`; empty when the library or
// one of its functions is missing (the reason goes to the debug log).
template <class Table, class Fill> std::optional<Table> lateTable(const char* soname, Fill fill) {
    void* handle = openLateLibrary(soname);
    if (!handle) return std::nullopt;
    Table table;
    LateSymbols find(handle);
    fill(table, find);
    if (!find.missing().empty()) {
        logLateLibraryFailure(soname, "it has no " + find.missing());
        return std::nullopt;
    }
    return table;
}

} // namespace platform

// A table member for a function declared at global scope (MEMBER may declare it otherwise).
#define VUVAR_LATE_MEMBER(name) decltype(&::name) name = nullptr;
#define VUVAR_LATE_FIND(name) find(#name, table.name);
// The table `Type` of the functions FUNCTIONS lists (a header may declare it for several sources).
#define VUVAR_LATE_TABLE(Type, FUNCTIONS, MEMBER)                                                            \
    struct Type {                                                                                            \
        FUNCTIONS(MEMBER)                                                                                    \
    };
// `const Type* accessor()`, which loads the library on its first call (from any thread; other
// callers wait meanwhile) and gives nullptr when it cannot be used.
#define VUVAR_LATE_ACCESSOR(Type, accessor, soname, FUNCTIONS)                                               \
    const Type* accessor() {                                                                                 \
        static const auto table = ::platform::lateTable<Type>(                                               \
            soname, [](Type& table, ::platform::LateSymbols& find) { FUNCTIONS(VUVAR_LATE_FIND) });          \
        return table ? &*table : nullptr;                                                                    \
    }
// Both at once, for a library used by one source.
#define VUVAR_LATE_LIBRARY(Type, accessor, soname, FUNCTIONS, MEMBER)                                        \
    VUVAR_LATE_TABLE(Type, FUNCTIONS, MEMBER)                                                                \
    VUVAR_LATE_ACCESSOR(Type, accessor, soname, FUNCTIONS)
