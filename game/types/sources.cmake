set(_korvanth_sources
)
