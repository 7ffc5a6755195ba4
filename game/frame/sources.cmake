set(_korvanth_sources EventRecords.cpp GameAnalytics.cpp AnalyticsSdkService.cpp ADService.cpp BootstrapLoader.cpp BootstrapLogo.cpp GameServices.cpp AdPlaceholderView.cpp)
