/* stb_image's code for the page: BMP and GIF only, from memory. The page
   has one thread: no thread-local failure reason. */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_NO_THREAD_LOCALS
#include <stb_image.h>
