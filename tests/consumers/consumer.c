/* A host that links the installed library: it asks for the API record and
 * parses one small document. Built once through find_package(zarn) and once
 * through pkg-config; exits 0 when the library answers as expected. */
#include <stdio.h>
#include <string.h>

#include <zarn.h>

int main(void) {
    static const char text[] = "osu file format v14\n\n[HitObjects]\n256,192,1000,5,0\n";
    zarn_hit_object objects[4];
    zarn_result result;
    memset(&result, 0, sizeof result);
    result.hit_objects = objects;
    result.hit_objects_count = 4;

    const zarn_api *api = zarn_engine_v2();
    if (api == NULL || api->version != ZARN_API_VERSION || api != zarn_engine_v2()) {
        fprintf(stderr, "consumer: unexpected API record\n");
        return 1;
    }
    zarn_options options = {ZARN_PARSE_ALL_SECTIONS, {0, 0}};
    api->parse(text, sizeof text - 1, &result, options);
    if (result.hit_objects_count != 1 || objects[0].time != 1000.0 || objects[0].new_combo != 1) {
        fprintf(stderr, "consumer: the hit circle was not parsed\n");
        return 1;
    }
    printf("zarn API version %llu, one hit circle at %.0f ms\n", (unsigned long long)api->version,
           objects[0].time);
    return 0;
}
