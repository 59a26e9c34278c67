/* The DICOM image calls of the Murnel stand-in library, as the kernel binds
   them by name. An image handle is opaque; the pixel buffer CreateWindowsDIB
   hands out is released with free(). */
#ifndef MURNEL_DICOM_H
#define MURNEL_DICOM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MURNEL_API __attribute__((visibility("default")))

MURNEL_API void* OpenDicomImage(const char* fileName, int32_t flags, int32_t firstFrame, int32_t frameCount);
MURNEL_API void CloseDicomImage(void* image);
MURNEL_API int32_t GetStatus(void* image);
MURNEL_API int32_t GetFrameCount(void* image);
MURNEL_API int32_t IsMonochrome(void* image);
MURNEL_API int32_t SetMinMaxWindow(void* image, int32_t ignoreExtremes);
MURNEL_API int32_t GetWidth(void* image);
MURNEL_API int32_t GetHeight(void* image);
MURNEL_API uint32_t CreateWindowsDIB(void* image, void** data, uint32_t size, uint32_t frame, int32_t bits);

#ifdef __cplusplus
}
#endif

#endif
