<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="terrain" tilewidth="16" tileheight="16" spacing="2" margin="1" tilecount="8" columns="4">
 <image source="../images/terrain.png" width="72" height="36"/>
 <tile id="3">
  <properties>
   <property name="coin" type="bool" value="true"/>
  </properties>
 </tile>
</tileset>
