-- POST a word list to the URL's path, rotating over the access tokens in $TOKENS (one a line), each
-- player in a private room of its own: after the posting window only a round's first post in a room
-- counts, so in a shared room all players but one would be refused.
local toks = {}
for l in io.lines(os.getenv("TOKENS")) do toks[#toks + 1] = l end
local digits = "0123456789abcdefghijklmnopqrstuvwxyz"
local function room(i)
  local code = ""
  for _ = 1, 5 do
    local d = i % 36
    code = digits:sub(d + 1, d + 1) .. code
    i = (i - d) / 36
  end
  return "b" .. code
end
local paths = {}
for i = 1, #toks do paths[i] = wrk.path .. "?access_token=" .. toks[i] .. "&room_id=" .. room(i) end
local body = "word_list=" .. "%C5%BC%C3%B3%C5%82w,g%C4%99%C5%9B,%C5%82%C4%85ka"
local headers = { ["Content-Type"] = "application/x-www-form-urlencoded" }
local threads = 0
function setup(thread)
  -- Threads start at different players so they do not post the same ones in step.
  threads = threads + 1
  thread:set("first", threads * 7919)
end
local i = 0
function init()
  i = (first or 0) % #toks
end
function request()
  i = i % #toks + 1
  return wrk.format("POST", paths[i], headers, body)
end
