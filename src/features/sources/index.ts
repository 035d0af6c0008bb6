export { clearCachedChannels, readCachedChannels, saveCachedChannels } from './channel-cache'
