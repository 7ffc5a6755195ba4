set(_korvanth_sources DataFolder.cpp AtomicFile.cpp BoundedJson.cpp SaveFile.cpp PlayerPrefs.cpp detail/JsonDocument.cpp)
