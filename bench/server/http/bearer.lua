-- wrk script: every request carries "Authorization: Bearer $BEARER" (the
-- royale server's token), e.g. BEARER=$(cat jwt.txt) side-by-side URL --lua bearer.lua
wrk.headers["Authorization"] = "Bearer " .. os.getenv("BEARER")
