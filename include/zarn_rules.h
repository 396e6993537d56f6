/* Rules of the beatmap format that the engine, the derived-values library
 * and every surface (tools, Python, JavaScript, the viewer) share: each is
 * written here once, as a small inline C function. */
#ifndef ZARN_RULES_H
#define ZARN_RULES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The kind of a hit object. */
enum {
    ZARN_KIND_NONE = 0, /* no kind bit set: the line is rejected */
    ZARN_KIND_CIRCLE = 1,
    ZARN_KIND_SLIDER = 2,
    ZARN_KIND_SPINNER = 3,
    ZARN_KIND_HOLD = 4
};

/* The type bits that select a kind, and the new-combo bit. */
#define ZARN_TYPE_CIRCLE 1
#define ZARN_TYPE_SLIDER 2
#define ZARN_TYPE_NEW_COMBO 4
#define ZARN_TYPE_SPINNER 8
#define ZARN_TYPE_HOLD 128

/* The first of the bits 0, 1, 3 and 7 of `type` that is set decides the
 * kind: a type of 3 is a circle, 10 a slider. */
static inline int zarn_object_kind(int32_t type) {
    if (type & ZARN_TYPE_CIRCLE) return ZARN_KIND_CIRCLE;
    if (type & ZARN_TYPE_SLIDER) return ZARN_KIND_SLIDER;
    if (type & ZARN_TYPE_SPINNER) return ZARN_KIND_SPINNER;
    if (type & ZARN_TYPE_HOLD) return ZARN_KIND_HOLD;
    return ZARN_KIND_NONE;
}

#ifdef __cplusplus
}
#endif

#endif /* ZARN_RULES_H */
