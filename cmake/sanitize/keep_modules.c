/* Linked into every program of the AddressSanitizer build: dlclose() leaves Mesa's GL driver
   mapped. The driver leaves memory behind when it is unloaded at shutdown; once unmapped, its
   frames have no name and LeakSanitizer could not tell its leaks from ours, while mapped it
   still holds them. Every other library is closed as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <string.h>

int dlclose(void* handle) {
    static int (*real)(void*);
    if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "dlclose");
    struct link_map* map = NULL;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && strstr(map->l_name, "/dri/")) return 0;
    return real(handle);
}
