/* The load configuration of the 32-bit image. GNU ld fills the image's load
   configuration directory from this symbol; the size field covers the fields
   up to the handler count, the layout every supported Windows reads. */
#include <stddef.h>
#include <windows.h>

/* The loader replaces this default with a per-process random value. */
UINT_PTR __security_cookie = 0xBB40E64E;

/* No handler of this image is registered with structured exception handling:
   C++ exceptions unwind through DWARF tables, not through SEH frames. */
const DWORD __safe_se_handler_table[1] = {0};
const DWORD __safe_se_handler_count = 0;

const IMAGE_LOAD_CONFIG_DIRECTORY32 _load_config_used = {
    .Size = offsetof(IMAGE_LOAD_CONFIG_DIRECTORY32, SEHandlerCount) + sizeof(DWORD),
    .SecurityCookie = (DWORD)&__security_cookie,
    .SEHandlerTable = (DWORD)__safe_se_handler_table,
    .SEHandlerCount = 0,
};
