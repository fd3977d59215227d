/* TEST EQUIPMENT: prints what Windows reads from a program file's resources:
 *   version <FileVersion> / description <FileDescription> / icons <count> /
 *   manifest <the manifest's text on one line>
 *   usage: resources_probe.exe PROGRAM */
#include <windows.h>
#include <stdio.h>

/* Called once per icon group, not per image size inside it; count carries the address of the
   caller's int, and returning TRUE keeps the enumeration going. */
static BOOL CALLBACK count_icon(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR count)
{
    (void)module; (void)type; (void)name;
    ++*(int *)count;
    return TRUE;
}

/* Looks only under the fixed language and code page key 040904B0, so a string stored under another
   key prints no line. The value found points into block, which must outlive the call. */
static void print_string(const void *block, const wchar_t *name, const char *label)
{
    wchar_t path[128];
    void *value;
    UINT length;
    swprintf(path, 128, L"\\StringFileInfo\\040904B0\\%ls", name);
    if (VerQueryValueW(block, path, &value, &length))
        printf("%s %ls\n", label, (const wchar_t *)value);
}

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2)
        return 2;
    DWORD ignored, size = GetFileVersionInfoSizeW(argv[1], &ignored);
    /* Zero means no version information could be read; icons and manifest are still reported. */
    if (size) {
        void *block = malloc(size);
        if (GetFileVersionInfoW(argv[1], 0, size, block)) {
            print_string(block, L"FileVersion", "version");
            print_string(block, L"FileDescription", "description");
        }
        free(block);
    }
    /* Mapped as data, so none of the program's code runs. */
    HMODULE module = LoadLibraryExW(argv[1], NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return 2;
    int icons = 0;
    EnumResourceNamesW(module, (LPCWSTR)RT_GROUP_ICON, count_icon, (LONG_PTR)&icons);
    printf("icons %d\n", icons);
    HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), (LPCWSTR)RT_MANIFEST);
    if (manifest) {
        const char *text = LockResource(LoadResource(module, manifest));
        /* Resource text has no terminating null, so this size bounds the loop. A CR LF pair
           becomes two spaces. */
        DWORD length = SizeofResource(module, manifest);
        printf("manifest ");
        for (DWORD i = 0; i < length; ++i)
            putchar(text[i] == '\n' || text[i] == '\r' ? ' ' : text[i]);
        putchar('\n');
    }
    return 0;
}
