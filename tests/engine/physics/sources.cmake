set(_korvanth_sources PhysicsTest.cpp RigidbodyTest.cpp PhysicsEventsTest.cpp JointTest.cpp)
