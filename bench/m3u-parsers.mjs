// Each contender reduced to the same entry shape: { name, url, id, logo, group }.
import { createRequire } from 'node:module'
import { fileURLToPath } from 'node:url'
import { runnerImport } from 'vite'

const require = createRequire(import.meta.url)
const root = fileURLToPath(new URL('..', import.meta.url))

async function loadOurs() {
  const { module } = await runnerImport(`${root}src/api/providers/m3u/m3u-parser.ts`, { root, configFile: false, logLevel: 'silent' })
  return (text) => module.parseM3u(text)
}

function loadIptvPlaylistParser() {
  const parser = require('iptv-playlist-parser')
  return (text) =>
    parser.parse(text).items.map((item) => ({
      name: item.name,
      url: item.url,
      id: item.tvg.id,
      logo: item.tvg.logo,
      group: item.group.title,
    }))
}

function loadM3u8Parser() {
  const { Parser } = require('m3u8-parser')
  return (text) => {
    const parser = new Parser()
    parser.push(text)
    parser.end()
    return parser.manifest.segments.map((segment) => ({ name: segment.title, url: segment.uri }))
  }
}

export const CONTENDERS = {
  ours: loadOurs,
  'iptv-playlist-parser': loadIptvPlaylistParser,
  'm3u8-parser': loadM3u8Parser,
}
