// The single definition of the ring of image buffers.
#include "core/buffer_ring.h"

BufferRing Ring;
