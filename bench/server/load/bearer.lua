-- GET the URL with the royale bearer token from $BEARER.
wrk.headers["Authorization"] = "Bearer " .. os.getenv("BEARER")
