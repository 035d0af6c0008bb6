export * from './channel'
export * from './vod'
export * from './streamSource'
export { UrlText, NonEmptyText } from './url'
