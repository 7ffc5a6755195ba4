set(_korvanth_sources AssetReader.cpp AssetDatabase.cpp)
