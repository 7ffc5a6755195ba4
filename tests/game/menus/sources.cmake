set(_korvanth_sources MenuNavigationTest.cpp ConsoleAndArsenalTest.cpp BuffMenuTest.cpp UnlockFeedTest.cpp RatingPopupTest.cpp)
