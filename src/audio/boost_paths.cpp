/*
 * Expands the path list into a table whose order decides which runnable path is chosen.
 */
#include "audio/boost_paths.h"

const BoostPath BOOST_PATHS[BOOST_PATH_COUNT] = {
#define BOOST_PATH(id, name, needs) \
    {#id, name, needs, monoBoostDsp##id, stereoBoostDsp##id, boostFormOf##id, boostForms##id},
#include "audio/boost_path_list.h"
#undef BOOST_PATH
};

const BoostPath &chooseBoostPath(unsigned features) {
    // Returns at the portable entry at the latest, since its needs of 0 match any features.
    for (const BoostPath &path : BOOST_PATHS)
        if (runsOn(path, features))
            return path;
    return PORTABLE_BOOST_PATH;
}
