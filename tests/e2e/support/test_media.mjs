// Real media for the player's tests, made by ffmpeg in a scratch folder that the fake provider
// serves under /media/: a 60 s MP4, an MPEG-TS file as the recorder writes it, a VOD HLS with two
// variants, two audio renditions and WebVTT subtitles, and a live HLS stream whose sliding window
// ffmpeg keeps writing while the tests run.
import { execFileSync, spawn } from 'node:child_process'
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { setTimeout as sleep } from 'node:timers/promises'

const QUIET = ['-loglevel', 'error', '-y']
const PICTURE = (size) => ['-f', 'lavfi', '-i', `testsrc=size=${size}:rate=25`]
const TONE = (frequency) => ['-f', 'lavfi', '-i', `sine=frequency=${frequency}`]
const H264 = ['-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-g', '25', '-sc_threshold', '0']
const AAC = ['-c:a', 'aac', '-b:a', '64k']

export const VOD_SECONDS = 40
export const MOVIE_SECONDS = 60

function ffmpeg(args) {
  execFileSync('ffmpeg', [...QUIET, ...args])
}

function makeFiles(dir) {
  ffmpeg([
    ...PICTURE('320x180'),
    ...TONE(440),
    '-t',
    String(MOVIE_SECONDS),
    ...H264,
    ...AAC,
    '-movflags',
    '+faststart',
    join(dir, 'movie.mp4'),
  ])
  ffmpeg([...PICTURE('320x180'), ...TONE(440), '-t', '10', ...H264, ...AAC, '-f', 'mpegts', join(dir, 'recording.ts')])
}

const SUBTITLES = [
  'WEBVTT',
  'X-TIMESTAMP-MAP=MPEGTS:126000,LOCAL:00:00:00.000',
  '',
  '00:00:00.000 --> 00:00:40.000',
  'Stream subtitle',
  '',
].join('\n')

function makeVod(dir) {
  const vod = join(dir, 'vod')
  mkdirSync(join(vod, 'subs'), { recursive: true })
  ffmpeg([
    ...PICTURE('640x360'),
    ...TONE(440),
    ...TONE(880),
    '-t',
    String(VOD_SECONDS),
    '-filter_complex',
    '[0:v]split=2[high][low0];[low0]scale=320:180[low]',
    '-map',
    '[high]',
    '-map',
    '[low]',
    '-map',
    '1:a',
    '-map',
    '2:a',
    ...H264,
    '-b:v:0',
    '800k',
    '-b:v:1',
    '250k',
    ...AAC,
    '-f',
    'hls',
    '-hls_time',
    '4',
    '-hls_playlist_type',
    'vod',
    '-hls_segment_filename',
    join(vod, '%v', 'seg%d.ts'),
    '-master_pl_name',
    'master.m3u8',
    '-var_stream_map',
    'v:0,agroup:aud v:1,agroup:aud a:0,agroup:aud,language:en,name:English,default:yes a:1,agroup:aud,language:fr,name:French',
    join(vod, '%v', 'index.m3u8'),
  ])
  writeFileSync(join(vod, 'subs', 'en.vtt'), SUBTITLES)
  writeFileSync(
    join(vod, 'subs', 'index.m3u8'),
    [
      '#EXTM3U',
      '#EXT-X-TARGETDURATION:40',
      '#EXT-X-PLAYLIST-TYPE:VOD',
      `#EXTINF:${VOD_SECONDS}.0,`,
      'en.vtt',
      '#EXT-X-ENDLIST',
      '',
    ].join('\n'),
  )
  // ffmpeg writes no subtitle group for a VOD like this one: the master gains it by hand.
  const master = readFileSync(join(vod, 'master.m3u8'), 'utf8')
    .replace(/^(#EXT-X-STREAM-INF:.*)$/gm, '$1,SUBTITLES="subs"')
    .replace(
      '#EXTM3U\n',
      '#EXTM3U\n#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID="subs",NAME="English subtitles",LANGUAGE="en",DEFAULT=NO,AUTOSELECT=NO,URI="subs/index.m3u8"\n',
    )
  writeFileSync(join(vod, 'master.m3u8'), master)
}

// A live stream: one-second segments, a window of six, old segments deleted.
async function startLive(dir) {
  const live = join(dir, 'live')
  mkdirSync(live, { recursive: true })
  const playlist = join(live, 'index.m3u8')
  const child = spawn(
    'ffmpeg',
    [
      ...QUIET,
      '-re',
      ...PICTURE('320x180'),
      ...TONE(660),
      ...H264,
      '-tune',
      'zerolatency',
      ...AAC,
      '-f',
      'hls',
      '-hls_time',
      '1',
      '-hls_list_size',
      '6',
      '-hls_flags',
      'delete_segments+omit_endlist',
      playlist,
    ],
    { stdio: 'ignore' },
  )
  for (let i = 0; i < 100; i++) {
    if (existsSync(playlist) && (readFileSync(playlist, 'utf8').match(/#EXTINF/g) ?? []).length >= 3) break
    await sleep(200)
  }
  return () => child.kill('SIGKILL')
}

/** Makes the media in `dir`; the returned stop ends the live stream. */
export async function makeTestMedia(dir, { live = true } = {}) {
  makeFiles(dir)
  makeVod(dir)
  return live ? await startLive(dir) : () => {}
}
