// The application's data folder of one test run, with files in and around the scoped folders.
import { execFileSync } from 'node:child_process'
import { mkdirSync, symlinkSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { identifier, scratchFolder } from './paths.mjs'

/** XDG_DATA_HOME for the host, with a recording, a file outside the scope and a link out. */
export function makeDataHome(name) {
  const home = scratchFolder(name)
  const app = join(home.path, identifier)
  const recordings = join(app, 'recordings')
  mkdirSync(recordings, { recursive: true })
  const files = {
    recording: join(recordings, 'News — 2026-01-01.ts'),
    outside: join(app, 'secret.txt'),
    linkOut: join(recordings, 'link.ts'),
    video: join(recordings, 'clip.webm'),
  }
  writeFileSync(files.recording, '0123456789')
  writeFileSync(files.outside, 'secret')
  symlinkSync(files.outside, files.linkOut)
  // Two seconds of VP8 that both Chromium and WebKit play.
  execFileSync('ffmpeg', [
    '-loglevel',
    'error',
    '-f',
    'lavfi',
    '-i',
    'testsrc=size=160x120:rate=10',
    '-t',
    '2',
    '-c:v',
    'libvpx',
    '-b:v',
    '200k',
    '-y',
    files.video,
  ])
  return { path: home.path, app, recordings, files, remove: home.remove }
}
