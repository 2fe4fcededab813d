/* Linked into every program of the AddressSanitizer build: dlclose() leaves a library mapped.
   Mesa's GL driver and the D-Bus library SDL loads leave memory behind when they are unloaded at
   shutdown; once unmapped, their frames have no name and LeakSanitizer's suppressions
   (scripts/sanitizers/lsan.supp) could not tell their leaks from ours. Nothing of ours unloads
   a library. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
