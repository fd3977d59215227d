/* TEST EQUIPMENT: prints the ANSI code page that Wine gives programs, so
 * that a test of code-page conversions knows which page it ran on. */
#include <stdio.h>
#include <windows.h>

int main(void)
{
    printf("%u\n", GetACP());
    return 0;
}
