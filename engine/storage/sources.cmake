set(_korvanth_sources DataFolder.cpp AtomicFile.cpp SaveFile.cpp PlayerPrefs.cpp detail/JsonDocument.cpp)
