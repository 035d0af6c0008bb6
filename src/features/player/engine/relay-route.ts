import type { OpenedStream } from '@/api/host/live'
import { log } from '@/lib/log'
import { closeRelay, openRelay, watchRelayLevel } from './live-relay'
import { type FatalError, NETWORK_ERROR } from './retry-ladder'
import type { StreamLoad } from './stream-load'

// A relayed stream that fails or ends is a network failure of the stream: the ladder reopens it.
const relayOpenFailed = (status: number): FatalError => ({
  type: NETWORK_ERROR,
  details: 'manifestLoadError',
  response: { code: status },
})
const RELAY_STREAM_FAILED: FatalError = { type: NETWORK_ERROR, details: 'fragLoadError' }

type Relayed = Extract<OpenedStream, { kind: 'relay' }>

/**
 * Live HLS through the host's relay: the element plays the relay's address, and a failure or an
 * end of it reopens the stream. Resolves false when the stream is not the relay's to play (the
 * page's player takes it).
 */
export async function playRelayed(load: StreamLoad, url: string): Promise<boolean> {
  const { video } = load
  let address: string | undefined
  let variant: number | undefined
  let stopLevelWatch: (() => void) | undefined

  // The relayed stream playing now: what `attach` sets up, `drop` undoes.
  const attach = (opened: Relayed) => {
    drop()
    address = opened.address
    load.show({ live: true, levels: opened.variants })
    load.showLevel(opened.chosen)
    // Under "Auto" the host moves between variants: the menu shows the one playing now.
    stopLevelWatch = watchRelayLevel(opened.address, (level) => load.showLevel(level))
    load.controls = { setLevel: chooseVariant }
    video.addEventListener('error', onLost)
    video.addEventListener('ended', onLost)
    video.addEventListener('loadedmetadata', load.succeed, { once: true })
    video.src = opened.address
  }
  const drop = () => {
    video.removeEventListener('error', onLost)
    video.removeEventListener('ended', onLost)
    video.removeEventListener('loadedmetadata', load.succeed)
    stopLevelWatch?.()
    stopLevelWatch = undefined
    if (address) closeRelay(address)
    address = undefined
  }
  load.onStop(drop)

  const onLost = () => {
    if (load.cancelled) return
    log.error('Live relay stream lost:', video.error?.message || (video.ended ? 'ended' : 'error'))
    drop()
    load.retry(RELAY_STREAM_FAILED, () => void open(), drop)
  }
  // The quality menu's choice opens the stream anew with that variant, or with none for "Auto".
  const chooseVariant = (index: number) => {
    const chosen = index < 0 ? undefined : index
    if (chosen === variant) return
    drop()
    variant = chosen
    void open()
  }

  const open = async (): Promise<boolean> => {
    const opened = await openRelay(url, variant, load.tile)
    if (load.cancelled) {
      if (opened.kind === 'relay') closeRelay(opened.address)
      return true
    }
    if (opened.kind === 'player') return false
    if (opened.kind === 'failed') {
      log.error('Live relay could not open the stream:', opened.reason)
      load.retry(
        relayOpenFailed(opened.status),
        () => void open(),
        () => {},
      )
      return true
    }
    attach(opened)
    return true
  }
  return open()
}
